// Anti-aliased glyphs from the embedded TrueType font, for coverage
// canvases. The font is parsed once, on the first glyph drawn; a failed
// parse is tried again on the next glyph.
#include "render/truetype.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include <stb/stb_truetype.h>

#include "render/font.h"
#include "render/render_internal.h"

namespace {

struct FontState {
    stbtt_fontinfo info;
    bool built;
    const uint8_t *data;  // what the next build reads; null means the embedded font
};

FontState font_state = {};

const stbtt_fontinfo *font() {
    if (!font_state.built) {
        const uint8_t *data = font_state.data ? font_state.data : lbl_font_ttf;
        if (!stbtt_InitFont(&font_state.info, data, 0)) return nullptr;
        font_state.built = true;
    }
    return &font_state.info;
}

}  // namespace

void outline_font_substitute(const uint8_t *data) {
    font_state = {};
    font_state.data = data;
}

void lbl_outline_glyph(uint8_t *plane, int32_t plane_width, int32_t plane_height, uint32_t cp, float size,
                       float x, float y) {
    if (!plane || plane_width <= 0 || plane_height <= 0 || !(size > 0.0f) || !lbl_text_has_glyph(cp)) return;
    // Positions that far off can't touch a plane of at most 16384 pixels a side.
    if (!(std::fabs(x) < 1e9f) || !(std::fabs(y) < 1e9f)) return;
    const stbtt_fontinfo *info = font();
    if (!info) return;
    const float scale = stbtt_ScaleForPixelHeight(info, size);
    const float fix = std::floor(x), fiy = std::floor(y);
    const float fx = x - fix, fy = y - fiy;
    const int64_t ix = (int64_t)fix, iy = (int64_t)fiy;
    const int glyph = stbtt_FindGlyphIndex(info, (int)cp);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(info, glyph, scale, scale, fx, fy, &x0, &y0, &x1, &y1);
    const int64_t w = (int64_t)x1 - x0, h = (int64_t)y1 - y0;
    if (w <= 0 || h <= 0) return;
    // The rasteriser counts in int; a box that big is treated as one that
    // can't be allocated.
    if (w * h > INT_MAX / 4) return;
    uint8_t *buf = (uint8_t *)std::calloc((size_t)(w * h), 1);
    if (!buf) return;
    stbtt_MakeGlyphBitmapSubpixel(info, buf, (int)w, (int)h, (int)w, scale, scale, fx, fy, glyph);
    for (int64_t i = 0; i < h; i++) {
        const int64_t py = iy + y0 + i;
        if (py < 0 || py >= plane_height) continue;
        uint8_t *prow = plane + (size_t)py * plane_width;
        const uint8_t *brow = buf + (size_t)(i * w);
        for (int64_t j = 0; j < w; j++) {
            const int64_t px = ix + x0 + j;
            if (px < 0 || px >= plane_width) continue;
            if (brow[j] > prow[px]) prow[px] = brow[j];
        }
    }
    std::free(buf);
}

void canvas_draw_glyph(Canvas *canvas, int32_t px, uint32_t cp, int32_t x, int32_t y, bool double_strike) {
    if (!canvas) return;
    if (!canvas->coverage) {
        lbl_text_dots_sink(canvas, px, cp, x, y, double_strike);
        return;
    }
    if (cp & text_cluster_mark) {
        text_cluster_draw(canvas, cp, x, y, double_strike, INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX);
        return;
    }
    const float s = canvas->scale;
    const float size = (float)px * s, py = (float)y * s;
    lbl_outline_glyph(canvas->coverage, canvas->coverage_width, canvas->coverage_height, cp, size, (float)x * s, py);
    if (double_strike) {
        lbl_outline_glyph(canvas->coverage, canvas->coverage_width, canvas->coverage_height, cp, size,
                          (float)((int64_t)x + 1) * s, py);
    }
}
