// Text operations on arbitrary bytes: UTF-8 decoding and the support check,
// measuring, one-line and wrapped drawing on a one-bit and a coverage
// canvas, and the UTF-16 round trip.
//
// Byte 0 picks the pixel size, byte 1 the wrap width and line count; the
// rest is the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "render/font.h"
#include "render/render_internal.h"
#include "render/truetype.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const int32_t px = data[0] % 120 - 5;
    const int32_t max_width = (data[1] & 0x3F) * 4;
    const int32_t max_lines = data[1] >> 6;
    const bool bold = data[0] & 0x80;
    std::string text((const char *)data + 2, size - 2);
    const char *t = text.c_str();  // stops at the first NUL, like every caller

    int32_t bad_len = 0;
    const char *bad = lbl_text_first_bad(t, &bad_len);
    const int32_t bad_count = lbl_text_bad_glyphs(t);
    if ((bad == nullptr) != (bad_count == 0)) std::abort();
    if (bad && (bad_len < 1 || bad_len > 4 || bad + bad_len > t + std::strlen(t))) std::abort();
    const int32_t width = lbl_text_width(t, px);
    if (width < 0) std::abort();

    Canvas dots{};
    if (canvas_create(&dots, 120, 60, 0.0f) == st_ok) {
        lbl_text_draw(&dots, -7, 20, px, t, bold);
        lbl_text_draw_wrapped(&dots, 3, 10, px, max_width, t, bold, max_lines);
        lbl_bitmap_free(&dots.bitmap);
    }
    if (size < 200) {
        Canvas cov{};
        if (canvas_create(&cov, 40, 20, 1.5f) == st_ok) {
            lbl_text_draw_to(canvas_draw_glyph, &cov, -3, 12, px, t, bold);
            lbl_text_draw_wrapped_to(canvas_draw_glyph, &cov, 0, 8, px, max_width, t, bold, max_lines);
            std::free(cov.coverage);
        }
    }

    // Strict conversion: whatever converts must come back byte for byte.
    std::vector<uint16_t> units(text.size() + 1);
    const int32_t n = lbl_utf8_to_utf16(t, units.data(), (int32_t)units.size());
    if (n >= 0) {
        std::vector<char> back(std::strlen(t) + 1);
        if (lbl_utf16_to_utf8(units.data(), back.data(), (int32_t)back.size()) != (int32_t)std::strlen(t)) std::abort();
        if (std::strcmp(back.data(), t) != 0) std::abort();
    }
    return 0;
}
