// Text the built-in font lacks: a font per character from the system's
// fonts (fontconfig, with a configuration of its own so that a user's
// settings change nothing), runs shaped by HarfBuzz and glyphs rasterised by
// FreeType at the built-in font's em size. Everything here is done under one
// lock: the app measures rows on one thread while it draws on another.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include <stb/stb_truetype.h>

#include "render/render_internal.h"
#include "render/truetype.h"

namespace {

// The families tried first, in this order, whatever fontconfig's own
// preferences are; every other font of the system follows, in the order of
// its family name and file. The same packages give the same choice on every
// machine.
constexpr const char *pinned_families[] = {
    "Noto Sans",        "Noto Sans Thai",    "Noto Sans Devanagari", "Noto Sans Hebrew",
    "Noto Sans Arabic", "Noto Sans CJK SC",  "Noto Sans Symbols",    "Noto Sans Symbols2",
    "Noto Sans Math",
};

// Only the fonts installed for the whole system, read through the cache
// fc-cache keeps for them; no user or site configuration.
constexpr const char *font_config =
    "<?xml version=\"1.0\"?><fontconfig>"
    "<dir>/usr/share/fonts</dir>"
    "<cachedir>/var/cache/fontconfig</cachedir>"
    "</fontconfig>";

struct SystemFont {
    std::string family;
    std::string file;
    int index;
    FcCharSet *charset;  // owned by the font list
    FT_Face face;        // opened on first use; null until then
    hb_font_t *shaper;
    int32_t em26;        // the em size the face is set to, 26.6
    bool failed;         // the file could not be opened
};

struct MonoGlyph {
    int32_t left, top, width, height, pitch;
    std::vector<uint8_t> bits;
};

struct State {
    std::mutex lock;
    bool listed = false;
    FcConfig *config = nullptr;
    FcFontSet *set = nullptr;
    std::vector<SystemFont> fonts;
    std::unordered_map<uint32_t, int> font_of;  // code point -> font, -1 for none
    FT_Library ft = nullptr;
    float em_per_px = 0.0f;  // the built-in font's em for one pixel of size
    std::map<std::string, std::shared_ptr<const ShapedRun>> runs;
    std::unordered_map<uint64_t, MonoGlyph> glyphs;
    size_t glyph_bytes = 0;

    // Everything the libraries hold is given back at exit: fontconfig keeps
    // its font lists behind offsets a leak checker cannot follow, so what is
    // not released reads as lost.
    ~State() {
        runs.clear();
        for (SystemFont &f : fonts) {
            if (f.shaper) hb_font_destroy(f.shaper);
            if (f.face) FT_Done_Face(f.face);
            f.shaper = nullptr;
            f.face = nullptr;
        }
        if (ft) FT_Done_FreeType(ft);
        if (set) FcFontSetDestroy(set);
        if (config) FcConfigDestroy(config);
        if (listed) FcFini();
    }
};

State &state() {
    static State s;
    return s;
}

// The built-in font's size is the height from its ascender to its
// descender; the fallback fonts are set to the same em, so their letters
// stand as tall as the built-in ones.
float built_in_em_per_px() {
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, lbl_font_ttf, 0)) return 1.0f / 1.21f;
    return stbtt_ScaleForPixelHeight(&info, 1.0f) / stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
}

void list_fonts(State &s) {
    s.listed = true;
    s.em_per_px = built_in_em_per_px();
    if (FT_Init_FreeType(&s.ft) != 0) s.ft = nullptr;
    s.config = FcConfigCreate();
    if (!s.config) return;
    if (!FcConfigParseAndLoadFromMemory(s.config, reinterpret_cast<const FcChar8 *>(font_config), FcFalse) ||
        !FcConfigBuildFonts(s.config))
        return;
    FcPattern *all = FcPatternCreate();
    FcObjectSet *os = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_CHARSET, FC_OUTLINE, FC_SCALABLE,
                                       FC_COLOR, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
    s.set = all && os ? FcFontList(s.config, all, os) : nullptr;
    if (all) FcPatternDestroy(all);
    if (os) FcObjectSetDestroy(os);
    if (!s.set) return;
    // One face per family: upright, of normal width, outlines in one
    // colour, the weight nearest to medium (the built-in font's).
    struct Pick {
        SystemFont font;
        int weight;
    };
    std::map<std::string, Pick> best;
    for (int i = 0; i < s.set->nfont; i++) {
        FcPattern *p = s.set->fonts[i];
        FcChar8 *family = nullptr, *file = nullptr;
        FcBool outline = FcFalse, scalable = FcFalse, color = FcFalse;
        int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
        FcCharSet *cs = nullptr;
        if (FcPatternGetString(p, FC_FAMILY, 0, &family) != FcResultMatch ||
            FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch ||
            FcPatternGetCharSet(p, FC_CHARSET, 0, &cs) != FcResultMatch)
            continue;
        FcPatternGetBool(p, FC_OUTLINE, 0, &outline);
        FcPatternGetBool(p, FC_SCALABLE, 0, &scalable);
        FcPatternGetBool(p, FC_COLOR, 0, &color);
        FcPatternGetInteger(p, FC_INDEX, 0, &index);
        FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(p, FC_SLANT, 0, &slant);
        FcPatternGetInteger(p, FC_WIDTH, 0, &width);
        if (!outline || !scalable || color || slant != FC_SLANT_ROMAN || width != FC_WIDTH_NORMAL) continue;
        const std::string fam = reinterpret_cast<const char *>(family);
        const std::string path = reinterpret_cast<const char *>(file);
        const int distance = std::abs(weight - FC_WEIGHT_MEDIUM) * 2 + (weight > FC_WEIGHT_MEDIUM ? 1 : 0);
        auto it = best.find(fam);
        if (it != best.end()) {
            const int had = std::abs(it->second.weight - FC_WEIGHT_MEDIUM) * 2 +
                            (it->second.weight > FC_WEIGHT_MEDIUM ? 1 : 0);
            if (had < distance) continue;
            if (had == distance && std::make_pair(it->second.font.file, it->second.font.index) <
                                       std::make_pair(path, index))
                continue;
        }
        best[fam] = Pick{SystemFont{fam, path, index, cs, nullptr, nullptr, 0, false}, weight};
    }
    for (const char *name : pinned_families) {
        auto it = best.find(name);
        if (it == best.end()) continue;
        s.fonts.push_back(it->second.font);
        best.erase(it);
    }
    for (auto &[name, pick] : best) s.fonts.push_back(pick.font);
}

State &ready() {
    State &s = state();
    if (!s.listed) list_fonts(s);
    return s;
}

int font_for(State &s, uint32_t cp) {
    auto it = s.font_of.find(cp);
    if (it != s.font_of.end()) return it->second;
    int found = -1;
    for (size_t i = 0; i < s.fonts.size(); i++) {
        if (FcCharSetHasChar(s.fonts[i].charset, cp)) {
            found = static_cast<int>(i);
            break;
        }
    }
    s.font_of.emplace(cp, found);
    return found;
}

// The face of font i set to em size em26 (26.6 pixels); null when the file
// can't be read.
SystemFont *sized(State &s, int i, int32_t em26) {
    SystemFont &f = s.fonts[static_cast<size_t>(i)];
    if (f.failed || !s.ft) return nullptr;
    if (!f.face) {
        if (FT_New_Face(s.ft, f.file.c_str(), f.index, &f.face) != 0) {
            f.face = nullptr;
            f.failed = true;
            return nullptr;
        }
        f.shaper = hb_ft_font_create_referenced(f.face);
        hb_ft_font_set_load_flags(f.shaper, FT_LOAD_TARGET_MONO);
    }
    if (f.em26 != em26) {
        if (FT_Set_Char_Size(f.face, 0, em26, 72, 72) != 0) return nullptr;
        f.em26 = em26;
        hb_ft_font_changed(f.shaper);
    }
    return &f;
}

int32_t em26_for(const State &s, float px) {
    const float v = std::round(px * s.em_per_px * 64.0f);
    return static_cast<int32_t>(std::clamp(v, 64.0f, 64.0f * 4000.0f));
}

const MonoGlyph *mono_glyph(State &s, int font, int32_t px, uint32_t glyph) {
    const uint64_t key = (static_cast<uint64_t>(font) << 48) ^ (static_cast<uint64_t>(px) << 32) ^ glyph;
    auto it = s.glyphs.find(key);
    if (it != s.glyphs.end()) return &it->second;
    SystemFont *f = sized(s, font, em26_for(s, static_cast<float>(px)));
    MonoGlyph g{0, 0, 0, 0, 0, {}};
    if (f && FT_Load_Glyph(f->face, glyph, FT_LOAD_TARGET_MONO) == 0 &&
        FT_Render_Glyph(f->face->glyph, FT_RENDER_MODE_MONO) == 0) {
        const FT_Bitmap &b = f->face->glyph->bitmap;
        if (b.pixel_mode == FT_PIXEL_MODE_MONO && b.width > 0 && b.rows > 0) {
            // Kept to the rows and columns that hold ink, so that what is
            // measured as a glyph's ink is its ink.
            auto dot = [&](int32_t x, int32_t y) {
                return (b.buffer[static_cast<ptrdiff_t>(y) * b.pitch + (x >> 3)] & (0x80 >> (x & 7))) != 0;
            };
            int32_t x0 = INT32_MAX, x1 = -1, y0 = INT32_MAX, y1 = -1;
            for (int32_t y = 0; y < static_cast<int32_t>(b.rows); y++)
                for (int32_t x = 0; x < static_cast<int32_t>(b.width); x++)
                    if (dot(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            if (x1 >= 0) {
                g.left = f->face->glyph->bitmap_left + x0;
                g.top = f->face->glyph->bitmap_top - y0;
                g.width = x1 - x0 + 1;
                g.height = y1 - y0 + 1;
                g.pitch = (g.width + 7) / 8;
                g.bits.assign(static_cast<size_t>(g.pitch) * g.height, 0);
                for (int32_t y = 0; y < g.height; y++)
                    for (int32_t x = 0; x < g.width; x++)
                        if (dot(x0 + x, y0 + y))
                            g.bits[static_cast<size_t>(y) * g.pitch + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
            }
        }
    }
    // Bounded memory: a sheet of many thousand different characters starts over now and then.
    if (s.glyph_bytes > (64u << 20)) {
        s.glyphs.clear();
        s.glyph_bytes = 0;
    }
    s.glyph_bytes += g.bits.size() + 64;
    return &s.glyphs.emplace(key, std::move(g)).first->second;
}

bool is_mark(uint32_t cp) {
    if (cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF))
        return true;
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), cp)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK: return true;
        default: return false;
    }
}

// Decodes valid UTF-8 (the run was checked before).
uint32_t next_cp(const unsigned char *p, int32_t *len) {
    const unsigned b = p[0];
    if (b < 0x80) return *len = 1, b;
    if (b < 0xE0) return *len = 2, ((b & 0x1Fu) << 6) | (p[1] & 0x3Fu);
    if (b < 0xF0) return *len = 3, ((b & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    return *len = 4, ((b & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
}

inline int32_t round26(int64_t v) { return static_cast<int32_t>((v + 32) >> 6); }

std::shared_ptr<ShapedRun> shape(State &s, const char *text, int32_t length, int32_t px) {
    auto run = std::make_shared<ShapedRun>();
    run->px = px;
    const auto *u = reinterpret_cast<const unsigned char *>(text);
    // Font of each character: a mark or joiner stays with the font of the
    // character before it when that font has it.
    struct Span {
        int32_t start, end;
        int font;
    };
    std::vector<Span> spans;
    for (int32_t at = 0; at < length;) {
        int32_t len = 1;
        const uint32_t cp = next_cp(u + at, &len);
        int font = -1;
        if (!spans.empty() && is_mark(cp) && FcCharSetHasChar(s.fonts[static_cast<size_t>(spans.back().font)].charset, cp))
            font = spans.back().font;
        if (font < 0) font = font_for(s, cp);
        if (font < 0) return nullptr;
        if (!spans.empty() && spans.back().font == font) {
            spans.back().end = at + len;
        } else {
            spans.push_back({at, at + len, font});
        }
        at += len;
    }
    const int32_t em26 = em26_for(s, static_cast<float>(px));
    int64_t pen = 0;  // 26.6 from the run's start
    hb_buffer_t *buf = hb_buffer_create();
    for (const Span &sp : spans) {
        SystemFont *f = sized(s, sp.font, em26);
        if (!f) {
            hb_buffer_destroy(buf);
            return nullptr;
        }
        hb_buffer_clear_contents(buf);
        hb_buffer_add_utf8(buf, text, length, static_cast<unsigned>(sp.start), sp.end - sp.start);
        hb_buffer_guess_segment_properties(buf);
        // Right-to-left scripts are refused before they get here; what is
        // drawn runs left to right.
        hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
        hb_shape(f->shaper, buf, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(buf, &n);
        const hb_glyph_position_t *pos = hb_buffer_get_glyph_positions(buf, nullptr);
        for (unsigned i = 0; i < n;) {
            const uint32_t cl = info[i].cluster;
            unsigned j = i;
            while (j < n && info[j].cluster == cl) j++;
            const uint32_t end = j < n ? info[j].cluster : static_cast<uint32_t>(sp.end);
            ShapedCluster c{};
            c.bytes = static_cast<int32_t>(end) - static_cast<int32_t>(cl);
            c.first = static_cast<int32_t>(run->glyphs.size());
            const int32_t start_dot = round26(pen);
            bool any = false;
            for (unsigned k = i; k < j; k++) {
                const uint32_t gid = info[k].codepoint;
                const ShapedGlyph g{sp.font, gid, round26(pen + pos[k].x_offset) - start_dot,
                                    -round26(pos[k].y_offset)};
                pen += pos[k].x_advance;
                run->glyphs.push_back(g);
                const MonoGlyph *m = mono_glyph(s, sp.font, px, gid);
                if (m->width > 0) {
                    const int32_t a = g.x + m->left, b = a + m->width;
                    c.ink_left = any ? std::min(c.ink_left, a) : a;
                    c.ink_right = any ? std::max(c.ink_right, b) : b;
                    any = true;
                }
            }
            c.count = static_cast<int32_t>(run->glyphs.size()) - c.first;
            c.advance = round26(pen) - start_dot;
            if (c.bytes > 0) {
                run->clusters.push_back(c);
            } else if (!run->clusters.empty()) {
                // A glyph of an earlier cluster (never in a left-to-right run): keep it with that one.
                run->clusters.back().count += c.count;
                run->clusters.back().advance += c.advance;
            }
            i = j;
        }
    }
    hb_buffer_destroy(buf);
    // Clusters must tile the run: each starts where the one before ended.
    int32_t covered = 0;
    for (const ShapedCluster &c : run->clusters) covered += c.bytes;
    if (covered != length) return nullptr;
    return run;
}

}  // namespace

bool text_space_like(uint32_t cp) {
    return (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F || cp == 0x3000 || cp == 0x1680;
}

bool text_is_mark(uint32_t cp) { return is_mark(cp); }

int fallback_font(uint32_t cp) {
    State &s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    ready();
    return font_for(s, cp);
}

FallbackCover fallback_cover(uint32_t cp, uint32_t *script) {
    if (script) *script = 0;
    const hb_script_t sc = hb_unicode_script(hb_unicode_funcs_get_default(), cp);
    if (hb_script_get_horizontal_direction(sc) == HB_DIRECTION_RTL) {
        if (script) *script = static_cast<uint32_t>(hb_script_to_iso15924_tag(sc));
        return FallbackCover::right_to_left;
    }
    return fallback_font(cp) >= 0 ? FallbackCover::font : FallbackCover::none;
}

std::shared_ptr<const ShapedRun> fallback_shape(const char *text, int32_t length, int32_t px) {
    if (!text || length <= 0) return nullptr;
    State &s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    ready();
    std::string key(reinterpret_cast<const char *>(&px), sizeof px);
    key.append(text, static_cast<size_t>(length));
    auto it = s.runs.find(key);
    if (it != s.runs.end()) return it->second;
    std::shared_ptr<const ShapedRun> run = shape(s, text, length, px);
    if (s.runs.size() > 4096) s.runs.clear();
    s.runs.emplace(std::move(key), run);
    return run;
}

void fallback_draw(Canvas *canvas, const ShapedRun &run, int32_t cluster, int32_t x, int32_t y, bool double_strike,
                   int64_t clip_x0, int64_t clip_y0, int64_t clip_x1, int64_t clip_y1) {
    if (!canvas || cluster < 0 || static_cast<size_t>(cluster) >= run.clusters.size()) return;
    const ShapedCluster &c = run.clusters[static_cast<size_t>(cluster)];
    State &s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    ready();
    for (int32_t k = c.first; k < c.first + c.count; k++) {
        const ShapedGlyph &g = run.glyphs[static_cast<size_t>(k)];
        if (!canvas->coverage) {
            if (!canvas->bitmap.bits) return;
            const MonoGlyph *m = mono_glyph(s, g.font, run.px, g.glyph);
            if (m->width == 0) continue;
            const int64_t gx = static_cast<int64_t>(x) + g.x + m->left, gy = static_cast<int64_t>(y) + g.y - m->top;
            for (int strike = 0; strike < (double_strike ? 2 : 1); strike++)
                bitmap_or_block(&canvas->bitmap, gx + strike, gy, m->bits.data(), m->pitch, m->width, m->height,
                                clip_x0, clip_y0, clip_x1, clip_y1);
            continue;
        }
        // The preview: the outline anti-aliased at the canvas's scale.
        const float sc = canvas->scale;
        SystemFont *f = sized(s, g.font, em26_for(s, static_cast<float>(run.px) * sc));
        if (!f || FT_Load_Glyph(f->face, g.glyph, FT_LOAD_NO_HINTING) != 0 ||
            FT_Render_Glyph(f->face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        const FT_Bitmap &b = f->face->glyph->bitmap;
        if (b.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
        for (int strike = 0; strike < (double_strike ? 2 : 1); strike++) {
            const int64_t ox = static_cast<int64_t>(std::floor(static_cast<float>(x + strike + g.x) * sc)) +
                               f->face->glyph->bitmap_left;
            const int64_t oy = static_cast<int64_t>(std::floor(static_cast<float>(y + g.y) * sc)) -
                               f->face->glyph->bitmap_top;
            for (unsigned r = 0; r < b.rows; r++) {
                const int64_t py = oy + r;
                if (py < 0 || py >= canvas->coverage_height) continue;
                uint8_t *prow = canvas->coverage + static_cast<size_t>(py) * canvas->coverage_width;
                const unsigned char *brow = b.buffer + static_cast<ptrdiff_t>(r) * b.pitch;
                for (unsigned q = 0; q < b.width; q++) {
                    const int64_t px = ox + q;
                    if (px < 0 || px >= canvas->coverage_width) continue;
                    if (brow[q] > prow[px]) prow[px] = brow[q];
                }
            }
        }
    }
}
