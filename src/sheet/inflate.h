// DEFLATE decoder (RFC 1951) for the deflated parts of a workbook.
//
// The compressed bytes are a slice of the workbook held in memory; the
// output is never collected but handed in pieces of at most 65,536 bytes to
// a sink callback. Memory per part is fixed: one 64 KiB window plus this
// state; the tables of a dynamic block live on the decoder's stack and the
// tables of the fixed code are built once per process on first use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/messages.h"

// Receives one piece of output, in order. Returns 0 to go on; any other
// value stops decoding (error 2).
using InflateSinkFn = int (*)(void *user, const uint8_t *bytes, size_t length);

constexpr uint32_t inflate_window_size = 65536;

enum InflateError : int {
    inflate_ok = 0,
    inflate_bad_data = 1,
    inflate_stopped = 2,
};

struct InflateState {
    const uint8_t *input;     // start of the compressed data
    uint64_t input_length;    // number of compressed bytes
    uint64_t input_position;  // next byte to read
    uint32_t bit_buffer;      // bits read but not used, least significant first
    int32_t bit_count;        // valid bits in bit_buffer
    uint8_t *window;          // inflate_window_size bytes, owned
    uint64_t write_position;  // next free byte in the window
    uint64_t flushed_mark;    // window bytes before it were given to the sink
    InflateSinkFn sink;
    void *sink_user;
    int error;                // InflateError
};

// One prefix code: counts per length, symbols sorted by length then value,
// and a direct lookup by the next 10 input bits. A direct entry holds the
// code length in its top 4 bits and the symbol in its low 12 bits; 0 means
// no code of 10 bits or less starts with these bits.
struct HuffmanTable {
    uint16_t count[16];
    uint16_t symbol[320];
    uint16_t direct[1024];
};

// Prepares a state over input and allocates its window. st_ok, or
// out_of_memory when the window cannot be allocated (the state is then
// released).
Status inflate_init(InflateState *state, const uint8_t *input, uint64_t input_length,
                    InflateSinkFn sink, void *sink_user);
// Frees the window and zeroes the state.
void inflate_release(InflateState *state);

// Decodes the whole input. On return state->error is 0 when the final block
// was decoded and all output was handed to the sink, 1 for bad or truncated
// data, 2 when the sink asked to stop. Bytes after the final block are
// ignored.
void inflate_part(InflateState *state);

// Builds a table from code lengths (0..15) of count symbols (at most 320).
// Returns -1 when the lengths over-subscribe the code, otherwise the number
// of codes left free at length 15 (0 for a complete code).
int huffman_build(HuffmanTable *table, const uint8_t *lengths, int count);

// Decodes the next symbol, or sets error 1 and returns -1.
int huffman_decode(InflateState *state, const HuffmanTable *table);
