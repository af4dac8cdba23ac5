// The state behind `tagmint app`: the open spreadsheet, the user's choices,
// which rows are ticked, the check of every row, the label template, and
// the print in progress. The HTTP layer (app_server.cpp) only translates
// requests into these calls; nothing here knows about HTTP.
//
// One Session serves one browser window at a time. Every public member
// takes the session's lock; slow work (checking every row, rendering
// previews) runs on threads of its own over immutable snapshots, so a
// request never waits for a 100,000-row check.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "catalog/catalog.h"
#include "printer/job_options.h"
#include "render/template.h"
#include "sheet/table.h"

struct SendJob;

namespace app {

enum class Source { none, file, sample, one_label };

// A loaded spreadsheet; never changed once loaded (a new file is a new
// Document), so threads may read it through a shared pointer.
struct Document {
    Table table{};
    std::string name;  // shown to the user: the file's name, or empty
    std::vector<std::string> notes;  // what the read chose for the user: header row, sheet, hidden rows
    Source source = Source::none;
    std::string encoding;   // how delimited text was decoded ("UTF-16 LE (BOM)"), or empty
    std::string read_note;  // the encoding guessed for text that is not UTF-8, or empty
    Document() = default;
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;
    ~Document() { lbl_table_free(&table); }
};

// Column choices: a column index, or one of these.
constexpr int32_t column_auto = -2;  // as the header synonyms find it
constexpr int32_t column_off = -1;   // "(no column)" / "One of each"

struct Choices {
    std::string size, layout, printer;
    std::string symbology = "auto";  // auto, code128, ean13, upca
    int32_t name = column_auto, price = column_auto, barcode = column_auto;
    int32_t quantity = column_off;
    bool skip_hidden_rows = false;  // leave out the rows a workbook hides (read when a file opens)
};

// Everything a render or an encoder needs, built from a Document and the
// Choices; immutable, shared with the worker threads.
struct Setup {
    std::shared_ptr<const Document> doc;
    Template t{};
    Protocol proto = proto_zpl;
    const PrinterModel *model = nullptr;
    const LabelSize *size = nullptr;
    ColumnMapping map{};
    std::string quantity_header;  // the quantity column's header, or empty
    JobOptions jo{};              // quantity_column points into quantity_header
    std::string problem;          // why no label can print at all (too wide), or empty
    uint64_t generation = 0;
};

// The check of every row for one Setup, filled by the checker thread.
struct Check {
    std::vector<int32_t> copies;  // labels per row; -1 when the row can't print
    std::vector<uint8_t> blank;   // the row is blank
    std::vector<uint8_t> no_qty;  // the quantity cell is empty (printed once)
    std::atomic<int32_t> done{0}; // rows checked so far
    std::atomic<bool> finished{false};
    std::atomic<bool> abandoned{false};
};

// A print (or test print) in progress or finished.
struct PrintTask {
    std::string target;  // as the user chose it
    std::string shown;   // as messages name it
    int32_t labels = 0;
    size_t bytes = 0;
    SendJob *cups = nullptr;  // a CUPS send through the background worker
    std::thread direct;       // a socket or device send
    std::atomic<bool> direct_done{false};
    Status result = st_ok;
    std::string message;
    bool finished = false;
};

// Rendered images come from one thread: the TrueType preview's font state
// is built on first use without a lock, so one thread does all previews.
class RenderQueue {
  public:
    RenderQueue();
    ~RenderQueue();
    // Runs fn on the render thread and waits for it; urgent work (the main
    // preview) goes before waiting thumbnails.
    void run(std::function<void()> fn, bool urgent);

  private:
    struct Item {
        std::function<void()> fn;
        bool done = false;
    };
    void loop();
    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<std::shared_ptr<Item>> items_;
    bool stop_ = false;
    std::thread thread_;
};

struct Printer {
    std::string id;       // what the page sends back: a queue name, socket://..., /dev/...
    std::string kind;     // "cups", "socket", "device"
    std::string guess;    // protocols the name suggests, in words
    bool matches = false; // the name suggests the chosen printer's protocol
};

class Session {
  public:
    explicit Session(std::string settings_path);
    ~Session();

    // Opening and closing. On failure the sentence is in *why and the
    // previous document stays open.
    bool open_bytes(const std::string &name, const std::string &bytes, std::string *why,
                    const std::string &encoding = std::string());
    void open_sample();
    bool open_one(const std::string &name, const std::string &price, const std::string &barcode,
                  std::string *why);
    void close();
    // From "Type one label" back to the file or sample open before it.
    bool back();

    // A choice by name: size, layout, printer, symbology, name, price,
    // barcode, quantity (columns as an index or "auto"/"off"), row, target.
    // False with a sentence for an unknown value.
    bool choose(const std::string &key, const std::string &value, std::string *why);
    void tick(int32_t row, bool on);
    void tick_all(bool on);
    void add_direct(const std::string &address);

    // JSON texts for the page.
    std::string state_json();
    std::string rows_json(int32_t first, int32_t count);
    std::string labels_json(int32_t first, int32_t count);
    std::string printers_json();

    // The preview of a row, `width` pixels wide, as PNG; false with a
    // sentence when the row can't be drawn.
    bool preview_png(int32_t row, int32_t width, bool urgent, std::string *png, std::string *why);

    // The job of the ticked rows that print (or of the current row only,
    // once, for a test label). False with a sentence.
    bool job_bytes(bool test, std::string *bytes, std::string *file_name, int32_t *labels,
                   std::string *why);
    // Starts a print; false with a sentence (another print running: *busy).
    bool print(bool test, bool *busy, std::string *why);
    std::string print_json();

    // The problem report of the last job: a ZIP holding the report text and
    // the job file, and the subject and text for a mail. False with a
    // sentence when there is no job yet or it can't be written.
    bool report(std::string *zip, std::string *subject, std::string *text, std::string *why);

  private:
    void rebuild();  // new Setup and Check after any change (lock held)
    void show(std::shared_ptr<Document> doc);  // a new document with fresh choices (lock held)
    void start_check();
    // job_bytes without recording the download as an event.
    bool make_job(bool test, std::string *bytes, std::string *file_name, int32_t *labels, std::string *why,
                  Protocol *proto = nullptr);
    void remember(const char *key, const std::string &value);
    std::string count_sentence(int32_t n, MessageId one, MessageId many) const;
    void finish_print_locked();
    std::string print_json_locked();
    bool build_job(const Setup &s, const Check *c, bool test, int32_t row, std::string *bytes,
                   int32_t *labels, std::string *why);

    std::mutex mu_;
    std::string settings_path_;
    std::shared_ptr<Document> doc_;
    std::shared_ptr<Document> before_one_;
    uint64_t doc_serial_ = 0;  // counts the documents shown, so the page knows a new one  // the file or sample open before "Type one label"
    Choices choices_;
    std::vector<uint8_t> ticked_;
    int32_t row_ = 0;
    std::string target_;
    std::vector<std::string> direct_;
    std::shared_ptr<const Setup> setup_;
    std::shared_ptr<Check> check_;
    std::thread checker_;
    uint64_t generation_ = 0;
    std::unique_ptr<PrintTask> print_;
    std::shared_ptr<const Setup> last_job_setup_;  // the last job, for the report
    std::vector<int32_t> last_job_rows_;
    std::string last_job_layout_;
    std::string last_target_;
    RenderQueue render_;
};

// The built-in sample data ("Use sample data"): a header and a few rows of
// a small shop's goods, with valid EAN-13 codes and a quantity column.
Status sample_table(Table *out);

// The page's message table in the current language as JSON: the language
// code, the decimal mark and every key's text.
std::string messages_json();

// Minimal JSON string quoting.
std::string json_quote(const std::string &text);

}  // namespace app
