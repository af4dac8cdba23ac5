// Renders a ZPL job with zpl-renderer-js, an independent ZPL interpreter:
// node render.mjs JOB.zpl OUT_PREFIX WIDTH_MM HEIGHT_MM DOTS_PER_MM
// writes OUT_PREFIX-N.png and OUT_PREFIX-N.pgm (8-bit grey) for label N and
// prints the number of labels.
import { ready } from "zpl-renderer-js";
import fs from "node:fs";
import zlib from "node:zlib";

// The PNGs of the renderer are 8-bit, non-interlaced; any colour type is
// turned to grey by its first channel.
function pngToPgm(png) {
    let pos = 8, width = 0, height = 0, type = 0;
    const idat = [];
    while (pos < png.length) {
        const len = png.readUInt32BE(pos);
        const kind = png.toString("latin1", pos + 4, pos + 8);
        const body = png.subarray(pos + 8, pos + 8 + len);
        if (kind === "IHDR") {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8 || body[12] !== 0) throw new Error("unsupported PNG");
            type = body[9];
        } else if (kind === "IDAT") {
            idat.push(body);
        }
        pos += 12 + len;
    }
    const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[type];
    if (!channels) throw new Error("unsupported PNG colour type " + type);
    const raw = zlib.inflateSync(Buffer.concat(idat));
    const stride = width * channels;
    const out = Buffer.alloc(width * height);
    let prev = Buffer.alloc(stride), line = Buffer.alloc(stride);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let i = 0; i < stride; i++) {
            const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
            let p = src[i];
            if (filter === 1) p += a;
            else if (filter === 2) p += b;
            else if (filter === 3) p += (a + b) >> 1;
            else if (filter === 4) {
                const e = a + b - c, pa = Math.abs(e - a), pb = Math.abs(e - b), pc = Math.abs(e - c);
                p += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            line[i] = p & 255;
        }
        for (let x = 0; x < width; x++) out[y * width + x] = line[x * channels];
        [prev, line] = [line, prev];
    }
    return Buffer.concat([Buffer.from(`P5\n${width} ${height}\n255\n`, "latin1"), out]);
}

const [job, prefix, widthMm, heightMm, dpmm] = process.argv.slice(2);
const { api } = await ready;
const labels = await api.zplToBase64MultipleAsync(fs.readFileSync(job, "latin1"), Number(widthMm),
                                                  Number(heightMm), Number(dpmm));
labels.forEach((label, i) => {
    const png = Buffer.from(label, "base64");
    fs.writeFileSync(`${prefix}-${i}.png`, png);
    fs.writeFileSync(`${prefix}-${i}.pgm`, pngToPgm(png));
});
console.log(labels.length);
