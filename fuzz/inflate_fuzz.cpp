// Any byte string through the inflate decoder: it must end with error 0, 1
// or 2, hand out pieces of at most 65,536 bytes and never touch memory
// outside its input and window.
#include <cstdint>
#include <cstdlib>

#include "sheet/inflate.h"

namespace {

struct Count {
    uint64_t total;
};

int count_piece(void *user, const uint8_t *bytes, size_t length) {
    if (length == 0 || length > inflate_window_size) std::abort();
    Count *c = static_cast<Count *>(user);
    // Touch the first and last byte so a bad pointer shows.
    volatile uint8_t first = bytes[0], last = bytes[length - 1];
    (void)first;
    (void)last;
    c->total += length;
    return c->total > (64u << 20) ? 1 : 0;  // a bomb stops here
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Count count = {0};
    InflateState state;
    if (inflate_init(&state, data, size, count_piece, &count) != st_ok) return 0;
    inflate_part(&state);
    if (state.error < 0 || state.error > 2 || state.input_position > size) std::abort();
    inflate_release(&state);
    return 0;
}
