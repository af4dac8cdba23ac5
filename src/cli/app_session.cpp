// The state behind `tagmint app`: documents, choices, the row check on a
// thread of its own, previews on the render thread, jobs, prints and the
// problem report. See app_session.h.
#include "cli/app_session.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli/cli.h"
#include "printer/driver.h"
#include "printer/job.h"
#include "printer/quantity.h"
#include "queue/cups_submit.h"
#include "queue/detect.h"
#include "queue/events.h"
#include "queue/socket_print.h"
#include "queue/worker.h"
#include "render/bitmap.h"
#include "render/render.h"
#include "sheet/load.h"
#include "support/settings.h"

namespace app {

namespace {

// Rows of the built-in sample: a few things a small shop sells, with valid
// EAN-13 codes, and a quantity column to try.
const char *const sample_header[] = {"Name", "Price", "Barcode", "Quantity"};
const char *const sample_rows[][4] = {
    {"Green tea, 20 bags", "4.99", "4006381333931", "2"},
    {"Honey, 250 g", "6.50", "5901234123457", "1"},
    {"Oat biscuits", "2.79", "8712345678906", "3"},
    {"Olive oil, 0.5 l", "8.95", "4005997000664", "1"},
    {"Dark chocolate 70 %", "3.20", "3012345678902", "0"},
    {"Crème brûlée mix", "4.40", "7612345678900", "1"},
};

// Catalogue rows of the printers' own devices worth offering.
const char *const device_paths[] = {"/dev/usb/lp0", "/dev/usb/lp1", "/dev/usb/lp2", "/dev/usb/lp3"};

// A settings key that never breaks the key=value line format.
std::string setting_key(const char *prefix, const std::string &name) {
    std::string key = prefix;
    for (char c : name) key += (c == '=' || c == '\r' || c == '\n') ? '_' : c;
    return key;
}

// A table of the given rows of another, with the same header; the job and
// the report are built from it so that unticked and refused rows are not
// in them.
Status subset_table(const Table &from, const std::vector<int32_t> &rows, Table *out) {
    std::vector<const char *> cells;
    cells.reserve(rows.size() * static_cast<size_t>(from.columns));
    for (int32_t r : rows)
        for (int32_t c = 0; c < from.columns; ++c) cells.push_back(lbl_table_cell(&from, r, c));
    return lbl_table_from_cells(out, from.columns, static_cast<int32_t>(rows.size()), from.header, cells.data());
}

std::string format_int(MessageId id, long n) {
    char buf[512];
    std::snprintf(buf, sizeof buf, lbl_text(id), static_cast<int>(n));
    return buf;
}

// A length in millimetres as the current language writes it: "50.8" or
// "50,8".
std::string mm_text(float mm) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(mm));
    const char mark = lbl_text(msg_decimal_mark)[0];
    for (char *p = buf; *p; ++p)
        if (*p == '.') *p = mark;
    return buf;
}

// Appends "key":value pairs to a JSON object under construction.
class Json {
  public:
    Json &raw(const char *key, const std::string &value) {
        sep();
        out_ += json_quote(key) + ":" + value;
        return *this;
    }
    Json &str(const char *key, const std::string &value) { return raw(key, json_quote(value)); }
    Json &num(const char *key, long long value) { return raw(key, std::to_string(value)); }
    Json &boolean(const char *key, bool value) { return raw(key, value ? "true" : "false"); }
    std::string done() const { return "{" + out_ + "}"; }

  private:
    void sep() {
        if (!out_.empty()) out_ += ",";
    }
    std::string out_;
};

std::string json_list(const std::vector<std::string> &items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out + "]";
}

// The ZIP checksum (CRC-32, reflected 0xEDB88320), bit by bit: a report is
// a few kilobytes, so no table is worth keeping.
uint32_t crc32(const std::string &data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A minimal ZIP archive of stored (uncompressed) files.
std::string zip_stored(const std::vector<std::pair<std::string, std::string>> &files) {
    auto le16 = [](std::string &s, uint32_t v) {
        s += static_cast<char>(v & 0xff);
        s += static_cast<char>((v >> 8) & 0xff);
    };
    auto le32 = [&](std::string &s, uint32_t v) {
        le16(s, v & 0xffff);
        le16(s, v >> 16);
    };
    const uint32_t dos_date = (0 << 9) | (1 << 5) | 1;  // 1980-01-01, the format's first day
    std::string out, central;
    for (const auto &[name, data] : files) {
        const uint32_t crc = crc32(data);
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const uint32_t size = static_cast<uint32_t>(data.size());
        // Local header: signature, version 2.0, flags 0, stored, time and
        // date 0, CRC, sizes, name length, no extra field.
        le32(out, 0x04034b50);
        le16(out, 20);
        le16(out, 0);
        le16(out, 0);
        le16(out, 0);
        le16(out, dos_date);
        le32(out, crc);
        le32(out, size);
        le32(out, size);
        le16(out, static_cast<uint32_t>(name.size()));
        le16(out, 0);
        out += name;
        out += data;
        le32(central, 0x02014b50);
        le16(central, 20);
        le16(central, 20);
        le16(central, 0);
        le16(central, 0);
        le16(central, 0);
        le16(central, dos_date);
        le32(central, crc);
        le32(central, size);
        le32(central, size);
        le16(central, static_cast<uint32_t>(name.size()));
        le16(central, 0);
        le16(central, 0);
        le16(central, 0);
        le16(central, 0);
        le32(central, 0);
        le32(central, offset);
        central += name;
    }
    const uint32_t central_at = static_cast<uint32_t>(out.size());
    out += central;
    le32(out, 0x06054b50);
    le16(out, 0);
    le16(out, 0);
    le16(out, static_cast<uint32_t>(files.size()));
    le16(out, static_cast<uint32_t>(files.size()));
    le32(out, static_cast<uint32_t>(central.size()));
    le32(out, central_at);
    le16(out, 0);
    return out;
}

std::string read_all(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int32_t column_choice(const std::string &value, int32_t columns, bool *ok) {
    *ok = true;
    if (value == "auto") return column_auto;
    if (value == "off") return column_off;
    char *end = nullptr;
    const long c = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end || c < 0 || c >= columns) *ok = false;
    return static_cast<int32_t>(c);
}

// The note under a preview that could not be drawn: what the user can do
// about it, before the sentence that says exactly why.
MessageId preview_note(const Setup &s, const Table *table, int32_t row, Status st) {
    if (st == st_glyph) return msg_note_no_glyph;
    for (int i = 0; i < s.t.object_count; ++i) {
        const TemplateObject &o = s.t.objects[i];
        if (o.kind != kind_barcode || lbl_object_text(&o, table, row)[0] != '\0') continue;
        return s.doc && s.doc->source == Source::one_label ? msg_note_type_barcode : msg_note_no_barcode;
    }
    if (lbl_table_row_blank(table, row)) return msg_note_no_text;
    return st == st_range ? msg_note_no_layout : msg_note_bad_row;
}

}  // namespace

std::string json_quote(const std::string &text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

Status sample_table(Table *out) {
    return lbl_table_from_cells(out, static_cast<int32_t>(std::size(sample_header)),
                                static_cast<int32_t>(std::size(sample_rows)), sample_header, &sample_rows[0][0]);
}

std::string messages_json() {
    Json texts;
    // The page's own texts (0..110, 207..212) and the catalogue names.
    for (uint32_t id = 0; id <= msg_copy_address; ++id) texts.str(lbl_str_key(id), lbl_text(id));
    return Json()
        .str("lang", lbl_lang_code(lbl_lang_get()))
        .str("decimal", lbl_text(msg_decimal_mark))
        .raw("texts", texts.done())
        .done();
}

// ---------------------------------------------------------------- render

RenderQueue::RenderQueue() : thread_([this] { loop(); }) {}

RenderQueue::~RenderQueue() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

void RenderQueue::run(std::function<void()> fn, bool urgent) {
    auto item = std::make_shared<Item>();
    item->fn = std::move(fn);
    std::unique_lock<std::mutex> lock(mu_);
    if (urgent) items_.push_front(item);
    else items_.push_back(item);
    cv_.notify_all();
    cv_.wait(lock, [&] { return item->done || stop_; });
}

void RenderQueue::loop() {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
        cv_.wait(lock, [&] { return stop_ || !items_.empty(); });
        if (stop_) return;
        std::shared_ptr<Item> item = items_.front();
        items_.pop_front();
        lock.unlock();
        item->fn();
        lock.lock();
        item->done = true;
        cv_.notify_all();
    }
}

// ---------------------------------------------------------------- session

Session::Session(std::string settings_path) : settings_path_(std::move(settings_path)) {
    char value[512];
    auto saved = [&](const char *key) -> std::string {
        if (settings_path_.empty() || lbl_settings_get(settings_path_.c_str(), key, value, sizeof value) != 0)
            return std::string();
        return value;
    };
    choices_.size = saved("size");
    if (!lbl_size_find(choices_.size.c_str())) choices_.size = lbl_size_at(0)->id;
    choices_.layout = saved("layout");
    bool layout_known = false;
    for (int i = 0; i < lbl_layouts_count(); ++i)
        layout_known = layout_known || choices_.layout == lbl_layout_id_at(static_cast<uint32_t>(i));
    if (!layout_known) choices_.layout = "price";
    choices_.printer = saved("printer");
    if (!lbl_printer_find(choices_.printer.c_str())) choices_.printer = lbl_printer_at(0)->id;
    const std::string sym = saved("symbology");
    if (sym == "code128" || sym == "ean13" || sym == "upca") choices_.symbology = sym;
    target_ = saved("send_to");
    const std::string direct = saved("direct");
    if (lbl_socket_is_address(direct.c_str())) direct_.push_back(direct);
    rebuild();
}

Session::~Session() {
    std::unique_lock<std::mutex> lock(mu_);
    if (check_) check_->abandoned = true;
    if (checker_.joinable()) checker_.join();
    if (print_) {
        if (print_->cups) lbl_send_finish(print_->cups, nullptr, 0);
        print_->cups = nullptr;
        if (print_->direct.joinable()) print_->direct.join();
    }
}

void Session::remember(const char *key, const std::string &value) {
    if (settings_path_.empty()) return;
    if (lbl_settings_set(settings_path_.c_str(), key, value.c_str()) != st_ok)
        std::fprintf(stderr, "tagmint: %s\n", lbl_text(msg_cannot_save_setting));
}

// How a row of names suits the layout (ReadOptions::header_fit); user is
// the layout id. A file opens with every column found by its header.
static int header_fit(const Table *header, void *user) {
    return lbl_layout_header_fit(static_cast<const std::string *>(user)->c_str(), header, nullptr);
}

bool Session::open_bytes(const std::string &name, const std::string &bytes, std::string *why,
                         const std::string &encoding) {
    auto doc = std::make_shared<Document>();
    char msg[1024];
    std::string layout;
    // The same reading as the command line's: the encoding named, else the
    // one found from the text; the names looked for as the layout needs them.
    ReadOptions read{};
    read.encoding = encoding.empty() ? nullptr : encoding.c_str();
    {
        std::lock_guard<std::mutex> lock(mu_);
        layout = choices_.layout;
        read.skip_hidden_rows = choices_.skip_hidden_rows;
    }
    read.header_fit = header_fit;
    read.header_fit_user = &layout;
    SheetInfo info{};
    const Status st = lbl_table_load_bytes_ex(&doc->table, name.c_str(),
                                              reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(),
                                              &read, &info, msg, sizeof msg);
    if (st != st_ok) {
        char line[1200];
        std::snprintf(line, sizeof line, lbl_text(msg_cannot_read_file), msg[0] ? msg : lbl_status_str(st));
        *why = line;
        return false;
    }
    doc->name = name;
    doc->source = Source::file;
    char shown[64];
    lbl_text_encoding_describe(&info.text, shown, sizeof shown);
    doc->encoding = shown;
    if (const char *note = lbl_text_encoding_note(&info.text)) doc->read_note = note;
    char note[400];
    if (info.sheet_found) {
        std::snprintf(note, sizeof note, lbl_text(msg_app_sheet_read), info.name, info.index + 1, info.count);
        doc->notes.push_back(note);
    }
    if (info.header_found) {
        std::snprintf(note, sizeof note, lbl_text(msg_note_header_row), info.header_row);
        doc->notes.push_back(note);
    }
    if (info.hidden_rows > 0 && info.hidden_skipped == 0)
        doc->notes.push_back(count_sentence(info.hidden_rows, msg_app_hidden_rows_one, msg_app_hidden_rows_many));
    std::lock_guard<std::mutex> lock(mu_);
    show(doc);
    return true;
}

void Session::open_sample() {
    auto doc = std::make_shared<Document>();
    if (sample_table(&doc->table) != st_ok) return;
    doc->source = Source::sample;
    std::lock_guard<std::mutex> lock(mu_);
    show(doc);
}

bool Session::open_one(const std::string &name, const std::string &price, const std::string &barcode,
                       std::string *why) {
    auto doc = std::make_shared<Document>();
    const Status st = lbl_table_one_row(&doc->table, name.c_str(), price.c_str(), barcode.c_str());
    if (st != st_ok) {
        *why = lbl_status_str(st);
        return false;
    }
    doc->source = Source::one_label;
    std::lock_guard<std::mutex> lock(mu_);
    if (doc_ && doc_->source != Source::one_label) before_one_ = doc_;
    show(doc);
    return true;
}

void Session::show(std::shared_ptr<Document> doc) {
    doc_ = std::move(doc);
    ++doc_serial_;
    choices_.name = choices_.price = choices_.barcode = column_auto;
    choices_.quantity = column_off;
    ticked_.assign(static_cast<size_t>(doc_->table.rows), 1);
    row_ = 0;
    rebuild();
}

bool Session::back() {
    std::lock_guard<std::mutex> lock(mu_);
    if (!before_one_) return false;
    show(std::move(before_one_));
    before_one_.reset();
    return true;
}

void Session::close() {
    std::lock_guard<std::mutex> lock(mu_);
    before_one_.reset();
    doc_.reset();
    ++doc_serial_;
    ticked_.clear();
    row_ = 0;
    rebuild();
}

bool Session::choose(const std::string &key, const std::string &value, std::string *why) {
    std::lock_guard<std::mutex> lock(mu_);
    const int32_t columns = doc_ ? doc_->table.columns : 0;
    bool ok = true;
    if (key == "size") {
        if (!(ok = lbl_size_find(value.c_str()) != nullptr)) *why = "unknown size " + value;
        else choices_.size = value;
    } else if (key == "layout") {
        ok = false;
        for (int i = 0; i < lbl_layouts_count(); ++i) ok = ok || value == lbl_layout_id_at(static_cast<uint32_t>(i));
        if (!ok) *why = "unknown layout " + value;
        else choices_.layout = value;
    } else if (key == "printer") {
        if (!(ok = lbl_printer_find(value.c_str()) != nullptr)) *why = "unknown printer " + value;
        else choices_.printer = value;
    } else if (key == "symbology") {
        if (!(ok = value == "auto" || value == "code128" || value == "ean13" || value == "upca")) *why = "unknown symbology " + value;
        else choices_.symbology = value;
    } else if (key == "name" || key == "price" || key == "barcode" || key == "quantity") {
        const int32_t c = column_choice(value, columns, &ok);
        if (!ok || (key == "quantity" && c == column_auto)) {
            *why = "no column " + value;
            return false;
        }
        (key == "name" ? choices_.name : key == "price" ? choices_.price : key == "barcode" ? choices_.barcode : choices_.quantity) = c;
    } else if (key == "row") {
        char *end = nullptr;
        const long r = std::strtol(value.c_str(), &end, 10);
        const int32_t rows = doc_ ? doc_->table.rows : 0;
        if (value.empty() || *end || r < 0 || r >= rows) {
            *why = "no row " + value;
            return false;
        }
        row_ = static_cast<int32_t>(r);
        return true;
    } else if (key == "target") {
        target_ = value;
        remember("send_to", value);
        return true;
    } else {
        *why = "unknown choice " + key;
        return false;
    }
    if (!ok) return false;
    if (key == "size" || key == "layout" || key == "printer" || key == "symbology") remember(key.c_str(), value);
    rebuild();
    return true;
}

void Session::tick(int32_t row, bool on) {
    std::lock_guard<std::mutex> lock(mu_);
    if (row >= 0 && static_cast<size_t>(row) < ticked_.size()) ticked_[static_cast<size_t>(row)] = on ? 1 : 0;
}

void Session::tick_all(bool on) {
    std::lock_guard<std::mutex> lock(mu_);
    std::fill(ticked_.begin(), ticked_.end(), on ? 1 : 0);
}

void Session::add_direct(const std::string &address) {
    std::lock_guard<std::mutex> lock(mu_);
    for (const std::string &d : direct_)
        if (d == address) return;
    direct_.push_back(address);
    remember("direct", address);
}

void Session::rebuild() {
    auto s = std::make_shared<Setup>();
    s->doc = doc_;
    s->generation = ++generation_;
    s->size = lbl_size_find(choices_.size.c_str());
    s->model = lbl_printer_find(choices_.printer.c_str());
    const Table *table = doc_ ? &doc_->table : nullptr;
    lbl_column_mapping(table, &s->map);
    const struct {
        int32_t choice;
        ColumnMatch ColumnMapping::*match;
    } columns[] = {{choices_.name, &ColumnMapping::name},
                   {choices_.price, &ColumnMapping::price},
                   {choices_.barcode, &ColumnMapping::barcode}};
    for (const auto &c : columns) {
        if (c.choice == column_off) s->map.*(c.match) = ColumnMatch{-1, column_none};
        else if (c.choice >= 0) s->map.*(c.match) = ColumnMatch{c.choice, column_chosen};
    }
    if (table) lbl_column_mapping_symbology(table, &s->map);
    lbl_template_init(&s->t, s->size->description, s->model->dpi, s->size->width_mm, s->size->height_mm);
    s->t.gap_mm = s->size->gap_mm;
    lbl_template_apply_mapping(&s->t, choices_.layout.c_str(), &s->map);
    if (choices_.symbology != "auto") {
        const Symbology sym = choices_.symbology == "ean13" ? sym_ean13 : choices_.symbology == "upca" ? sym_upca : sym_code128;
        for (int i = 0; i < s->t.object_count; ++i)
            if (s->t.objects[i].kind == kind_barcode) {
                s->t.objects[i].symbology = static_cast<int32_t>(sym);
                s->t.objects[i].by_value = 0;
            }
    }
    s->proto = s->model->protocol;
    lbl_job_opts_printer(&s->jo, s->model);
    if (table && choices_.quantity >= 0 && choices_.quantity < table->columns) {
        s->quantity_header = table->header[choices_.quantity];
    }
    if (s->size->width_mm > s->model->max_width_mm) s->problem = lbl_text(msg_too_wide);
    char name[48];
    if (s->problem.empty() && lbl_template_unmapped(&s->t, 0, name, sizeof name) >= 0) {
        s->problem = std::strcmp(name, "Name") == 0    ? lbl_text(msg_no_column_name)
                     : std::strcmp(name, "Price") == 0 ? lbl_text(msg_no_column_price)
                                                       : lbl_text(msg_no_column_barcode);
    }
    if (!s->quantity_header.empty()) s->jo.quantity_column = s->quantity_header.c_str();
    setup_ = s;
    start_check();
}

void Session::start_check() {
    if (check_) check_->abandoned = true;
    if (checker_.joinable()) checker_.join();
    auto check = std::make_shared<Check>();
    check_ = check;
    std::shared_ptr<const Setup> s = setup_;
    const int32_t rows = s->doc ? s->doc->table.rows : 0;
    check->copies.assign(static_cast<size_t>(rows), -1);
    check->blank.assign(static_cast<size_t>(rows), 0);
    check->no_qty.assign(static_cast<size_t>(rows), 0);
    checker_ = std::thread([s, check, rows] {
#ifdef __linux__
        // The check is background work: the preview the user waits for,
        // and every request, go first.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
#endif
        // Nothing open: nothing to check.
        if (!s->doc) {
            if (!check->abandoned) check->finished.store(true, std::memory_order_release);
            return;
        }
        const Table *table = &s->doc->table;
        const int32_t qty = s->quantity_header.empty() ? -1 : lbl_table_column(table, s->quantity_header.c_str());
        for (int32_t r = 0; r < rows && !check->abandoned; ++r) {
            const size_t i = static_cast<size_t>(r);
            check->blank[i] = lbl_table_row_blank(table, r) ? 1 : 0;
            int32_t n = s->problem.empty() ? lbl_row_copies(table, r, &s->jo, nullptr, 0) : -1;
            if (n > 0 && lbl_job_row_verdict(s->proto, &s->t, table, r, &s->jo, nullptr, 0) != st_ok) n = -1;
            check->copies[i] = n;
            if (qty >= 0 && !check->blank[i]) {
                const char *cell = lbl_table_cell(table, r, qty);
                while (*cell == ' ' || *cell == '\t') ++cell;
                check->no_qty[i] = *cell == '\0';
            }
            check->done.store(r + 1, std::memory_order_release);
        }
        if (!check->abandoned) check->finished.store(true, std::memory_order_release);
    });
}

std::string Session::count_sentence(int32_t n, MessageId one, MessageId many) const {
    return format_int(lbl_lang_plural(n) ? many : one, n);
}

std::string Session::state_json() {
    std::lock_guard<std::mutex> lock(mu_);
    finish_print_locked();
    const Setup &s = *setup_;
    const Table *table = doc_ ? &doc_->table : nullptr;
    const int32_t rows = table ? table->rows : 0;

    std::vector<std::string> headers;
    for (int32_t c = 0; table && c < table->columns; ++c) headers.push_back(json_quote(table->header[c]));
    std::vector<std::string> notes;
    for (size_t i = 0; doc_ && i < doc_->notes.size(); ++i) notes.push_back(json_quote(doc_->notes[i]));
    std::vector<std::string> sizes, layouts, printers;
    for (int i = 0; i < lbl_sizes_count(); ++i) {
        const LabelSize *z = lbl_size_at(static_cast<uint32_t>(i));
        char dims[96];
        std::snprintf(dims, sizeof dims, lbl_text(msg_label_dims), mm_text(z->width_mm).c_str(),
                      mm_text(z->height_mm).c_str());
        sizes.push_back(Json().str("id", z->id).str("name", lbl_size_name(z)).str("dims", dims).done());
    }
    for (int i = 0; i < lbl_layouts_count(); ++i)
        layouts.push_back(Json()
                              .str("id", lbl_layout_id_at(static_cast<uint32_t>(i)))
                              .str("name", lbl_layout_name_at(static_cast<uint32_t>(i)))
                              .done());
    for (int i = 0; i < lbl_printers_count(); ++i) {
        const PrinterModel *p = lbl_printer_at(static_cast<uint32_t>(i));
        printers.push_back(Json().str("id", p->id).str("name", p->description).str("proto", lbl_proto_name(p->protocol)).done());
    }

    Json counts;
    const bool checked = check_->finished.load(std::memory_order_acquire);
    int32_t labels = 0;
    if (checked) {
        int32_t bad = 0, unticked = 0, zero = 0, once = 0, printing = 0;
        for (int32_t r = 0; r < rows; ++r) {
            const size_t i = static_cast<size_t>(r);
            if (check_->blank[i]) continue;
            if (check_->copies[i] < 0) ++bad;
            else if (!ticked_[i]) ++unticked;
            else if (check_->copies[i] == 0) ++zero;
            else {
                ++printing;
                labels += check_->copies[i];
                if (check_->no_qty[i]) ++once;
            }
        }
        counts.num("bad", bad).num("unticked", unticked).num("zero", zero).num("once", once).num("labels", labels);
        std::vector<std::string> left;
        if (bad) left.push_back(json_quote(count_sentence(bad, msg_left_out_bad_one, msg_left_out_bad_many)));
        if (unticked) left.push_back(json_quote(count_sentence(unticked, msg_left_out_unticked_one, msg_left_out_unticked_many)));
        if (zero) left.push_back(json_quote(count_sentence(zero, msg_left_out_zero_one, msg_left_out_zero_many)));
        if (once) left.push_back(json_quote(count_sentence(once, msg_print_once_one, msg_print_once_many)));
        counts.raw("left_out", json_list(left))
            .str("cant_print", bad ? count_sentence(bad, msg_rows_cant_print_one, msg_rows_cant_print_many) : "")
            .str("labels_text", labels ? std::to_string(labels) + " " + count_sentence(printing, msg_labels_from_one, msg_labels_from_many)
                                       : lbl_text(msg_labels_none))
            .str("print_n", count_sentence(labels, msg_print_n_one, msg_print_n_many))
            .str("save_n", count_sentence(labels, msg_save_n_one, msg_save_n_many));
    }
    char dims[96];
    std::snprintf(dims, sizeof dims, lbl_text(msg_label_dims), mm_text(s.t.width_mm).c_str(), mm_text(s.t.height_mm).c_str());
    // The current row by the name check and job give it, as a heading.
    char row_name[lbl_row_name_size], row_of[160];
    lbl_table_row_name(table, row_, row_name, sizeof row_name);
    if (row_name[0] >= 'a' && row_name[0] <= 'z') row_name[0] = static_cast<char>(row_name[0] - 'a' + 'A');
    std::snprintf(row_of, sizeof row_of, lbl_text(msg_row_of), row_name, rows);
    auto column = [&](const ColumnMatch &m) { return std::to_string(m.column); };
    char tested[8];
    const bool test_offer = !target_.empty() && !settings_path_.empty() &&
                            lbl_settings_get(settings_path_.c_str(), setting_key("tested:", target_).c_str(), tested, sizeof tested) != 0;
    const char *source = !doc_ ? "none" : doc_->source == Source::file ? "file" : doc_->source == Source::sample ? "sample" : "one";
    return Json()
        .str("lang", lbl_lang_code(lbl_lang_get()))
        .str("source", source)
        .num("doc", static_cast<long long>(doc_serial_))
        .str("file", doc_ ? doc_->name : "")
        .str("encoding", doc_ ? doc_->encoding : "")
        .str("read_note", doc_ ? doc_->read_note : "")
        .raw("notes", json_list(notes))
        .str("back", before_one_ && doc_ && doc_->source == Source::one_label
                         ? (before_one_->source == Source::sample ? lbl_text(msg_back_to_sample) : lbl_text(msg_back_to_file))
                         : "")
        .num("rows", rows)
        .str("row_count", count_sentence(rows, msg_row_count_one, msg_row_count_many))
        .num("row", row_)
        .str("row_of", row_of)
        .raw("headers", json_list(headers))
        .raw("sizes", json_list(sizes))
        .raw("layouts", json_list(layouts))
        .raw("printers", json_list(printers))
        .str("size", choices_.size)
        .str("layout", choices_.layout)
        .str("printer", choices_.printer)
        .str("symbology", choices_.symbology)
        .str("auto_symbology", s.map.symbology == sym_code128 ? "Code 128" : lbl_sym_name(static_cast<uint32_t>(s.map.symbology)))
        .raw("columns", Json()
                            .raw("name", column(s.map.name))
                            .raw("price", column(s.map.price))
                            .raw("barcode", column(s.map.barcode))
                            .num("quantity", choices_.quantity)
                            .done())
        .str("problem", s.problem)
        .str("dims", dims)
        .str("width_mm", std::to_string(s.t.width_mm))
        .str("height_mm", std::to_string(s.t.height_mm))
        .str("proto", lbl_proto_name(s.proto))
        .str("extension", lbl_job_extension(s.proto))
        .boolean("checked", checked)
        .num("checked_rows", check_->done.load(std::memory_order_acquire))
        .raw("counts", counts.done())
        .str("target", target_)
        .boolean("test_offer", test_offer)
        .raw("print", print_json_locked())
        .done();
}

std::string Session::rows_json(int32_t first, int32_t count) {
    std::shared_ptr<const Setup> s;
    std::vector<uint8_t> ticks;
    {
        std::lock_guard<std::mutex> lock(mu_);
        s = setup_;
        ticks = ticked_;
    }
    std::vector<std::string> items;
    const Table *table = s->doc ? &s->doc->table : nullptr;
    const int32_t rows = table ? table->rows : 0;
    if (first < 0) first = 0;
    if (count > 500) count = 500;
    for (int32_t r = first; r < rows && r < first + count; ++r) {
        char why[512] = "";
        int32_t n = -1;
        if (!s->problem.empty()) {
            std::snprintf(why, sizeof why, "%s", s->problem.c_str());
        } else if (lbl_table_row_blank(table, r)) {
            n = 0;
        } else if ((n = lbl_row_copies(table, r, &s->jo, why, sizeof why)) > 0 &&
                   lbl_job_row_verdict(s->proto, &s->t, table, r, &s->jo, why, sizeof why) != st_ok) {
            n = -1;
        }
        if (n >= 0) why[0] = '\0';
        auto cell = [&](const ColumnMatch &m) { return m.column >= 0 ? lbl_table_cell(table, r, m.column) : ""; };
        char name[lbl_row_name_size];
        items.push_back(Json()
                            .num("row", r)
                            .str("name", lbl_table_row_name(table, r, name, sizeof name))
                            .boolean("ticked", static_cast<size_t>(r) < ticks.size() && ticks[static_cast<size_t>(r)])
                            .str("name", cell(s->map.name))
                            .str("price", cell(s->map.price))
                            .str("barcode", cell(s->map.barcode))
                            .num("copies", n)
                            .str("why", why)
                            .done());
    }
    return Json().num("rows", rows).raw("items", json_list(items)).done();
}

std::string Session::labels_json(int32_t first, int32_t count) {
    std::shared_ptr<Check> check;
    std::vector<uint8_t> ticks;
    {
        std::lock_guard<std::mutex> lock(mu_);
        check = check_;
        ticks = ticked_;
    }
    const int32_t done = check->done.load(std::memory_order_acquire);
    std::vector<std::string> items;
    int32_t seen = 0;
    for (int32_t r = 0; r < done && static_cast<int32_t>(items.size()) < count; ++r) {
        const size_t i = static_cast<size_t>(r);
        if (check->copies[i] <= 0 || !ticks[i]) continue;
        if (seen++ < first) continue;
        items.push_back(Json().num("row", r).num("copies", check->copies[i]).done());
    }
    return Json()
        .raw("items", json_list(items))
        .boolean("more", static_cast<int32_t>(items.size()) == count || !check->finished.load())
        .done();
}

std::string Session::printers_json() {
    static char names[64][lbl_queue_name_size];
    std::string target;
    std::vector<std::string> direct;
    Protocol proto;
    {
        std::lock_guard<std::mutex> lock(mu_);
        target = target_;
        direct = direct_;
        proto = setup_->proto;
    }
    const int n = lbl_print_list_queues(names, 64);
    std::vector<std::string> items;
    auto add = [&](const std::string &id, const char *kind) {
        char guess[64];
        lbl_queue_guess_text(id.c_str(), guess, sizeof guess);
        items.push_back(Json()
                            .str("id", id)
                            .str("kind", kind)
                            .str("guess", guess)
                            .boolean("matches", lbl_queue_is_label_printer(id.c_str(), proto))
                            .done());
    };
    for (int i = 0; i < n; ++i) add(names[i], "cups");
    for (const std::string &d : direct) add(d, "socket");
    for (const char *dev : device_paths)
        if (access(dev, W_OK) == 0) add(dev, "device");
    // The queue to offer when none was chosen: the one whose name suggests
    // the printer's language.
    const int pick = lbl_queue_pick(names, n, target.empty() ? nullptr : target.c_str(), proto);
    return Json()
        .raw("items", json_list(items))
        .str("suggested", pick >= 0 ? names[pick] : "")
        .done();
}

bool Session::preview_png(int32_t row, int32_t width, bool urgent, std::string *png, std::string *why) {
    std::shared_ptr<const Setup> s;
    {
        std::lock_guard<std::mutex> lock(mu_);
        s = setup_;
    }
    if (width < 16) width = 16;
    if (width > 4096) width = 4096;
    const Table empty{};
    const Table *table = s->doc ? &s->doc->table : &empty;
    Status st = st_ok;
    char explained[512] = "";
    render_.run(
        [&] {
            PreviewImage img{};
            st = lbl_render_preview(&s->t, table, row, width, &img);
            if (st != st_ok) {
                lbl_render_explain(&s->t, table, row, st, explained, sizeof explained);
                return;
            }
            uint8_t *data = nullptr;
            size_t length = 0;
            st = lbl_grey_png(img.pixels, img.width, img.height, &data, &length);
            lbl_preview_free(&img);
            if (st == st_ok) png->assign(reinterpret_cast<char *>(data), length);
            else std::snprintf(explained, sizeof explained, "%s", lbl_status_str(st));
            std::free(data);
        },
        urgent);
    if (st != st_ok) *why = std::string(lbl_text(preview_note(*s, table, row, st))) + "\n" + explained;
    return st == st_ok;
}

bool Session::build_job(const Setup &s, const Check *c, bool test, int32_t row, std::string *bytes,
                        int32_t *labels, std::string *why) {
    if (!s.doc) {
        *why = lbl_text(msg_labels_none);
        return false;
    }
    if (!s.problem.empty()) {
        *why = s.problem;
        return false;
    }
    const Table &table = s.doc->table;
    std::vector<int32_t> rows;
    if (test) {
        rows.push_back(row);
    } else {
        for (int32_t r = 0; r < table.rows; ++r) {
            const size_t i = static_cast<size_t>(r);
            if (c->copies[i] > 0 && ticked_[i]) rows.push_back(r);
        }
    }
    if (rows.empty()) {
        *why = lbl_text(msg_labels_none);
        return false;
    }
    Table part{};
    Status st = subset_table(table, rows, &part);
    JobOptions jo = s.jo;
    if (test) jo.quantity_column = nullptr;  // one test label, whatever the quantity
    char msg[512] = "";
    const int32_t n = st == st_ok ? lbl_job_label_count(&part, 0, part.rows, &jo, msg, sizeof msg, nullptr, nullptr) : -1;
    uint8_t *data = nullptr;
    size_t length = 0;
    if (st == st_ok && n >= 0) st = lbl_write_job_bytes_ex(s.proto, &s.t, &part, 0, part.rows, &jo, &data, &length);
    if (st == st_ok && n >= 0) {
        bytes->assign(reinterpret_cast<char *>(data), length);
        *labels = n;
        last_job_setup_ = setup_;
        last_job_rows_ = rows;
        last_job_layout_ = choices_.layout;
    } else {
        char line[600];
        std::snprintf(line, sizeof line, lbl_text(msg_cannot_make_job), msg[0] ? msg : lbl_status_str(st));
        *why = line;
    }
    std::free(data);
    lbl_table_free(&part);
    return st == st_ok && n >= 0;
}

bool Session::job_bytes(bool test, std::string *bytes, std::string *file_name, int32_t *labels, std::string *why) {
    Protocol proto;
    if (!make_job(test, bytes, file_name, labels, why, &proto)) return false;
    std::lock_guard<std::mutex> lock(mu_);  // the event log is one unguarded record
    lbl_events_add("saved %d labels (%zu bytes of %s) as %s", *labels, bytes->size(), lbl_proto_name(proto),
                   file_name->c_str());
    return true;
}

bool Session::make_job(bool test, std::string *bytes, std::string *file_name, int32_t *labels, std::string *why,
                       Protocol *proto) {
    std::unique_lock<std::mutex> lock(mu_);
    std::shared_ptr<Check> check = check_;
    std::shared_ptr<const Setup> s = setup_;
    // The job needs every row's verdict: wait for the check to end.
    while (!test && !check->finished.load(std::memory_order_acquire) && !check->abandoned) {
        lock.unlock();
        usleep(20000);
        lock.lock();
        if (check_ != check) {
            *why = lbl_status_str(st_invalid);
            return false;
        }
    }
    if (!build_job(*s, check.get(), test, row_, bytes, labels, why)) return false;
    *file_name = std::string("labels.") + lbl_job_extension(s->proto);
    if (proto) *proto = s->proto;
    return true;
}

void Session::finish_print_locked() {
    if (!print_ || print_->finished) return;
    PrintTask &p = *print_;
    char msg[256] = "";
    if (p.cups) {
        if (!lbl_send_done(p.cups)) return;
        p.result = lbl_send_finish(p.cups, msg, sizeof msg);
        p.cups = nullptr;
        p.message = msg;
    } else {
        if (!p.direct_done.load(std::memory_order_acquire)) return;
        p.direct.join();
    }
    p.finished = true;
    lbl_events_add("%s %d labels (%zu bytes of %s) to %s%s%s", p.result == st_ok ? "sent" : "failed to send", p.labels,
                   p.bytes, lbl_proto_name(setup_->proto), p.shown.c_str(), p.message.empty() ? "" : ": ",
                   p.message.c_str());
    if (p.result == st_ok) remember(setting_key("tested:", p.target).c_str(), "1");
}

std::string Session::print_json_locked() {
    if (!print_) return Json().str("state", "idle").done();
    const PrintTask &p = *print_;
    if (!p.finished) return Json().str("state", "sending").str("target", p.shown).num("labels", p.labels).done();
    std::string sentence;
    char line[600];
    if (p.result == st_ok) {
        std::snprintf(line, sizeof line, lbl_text(lbl_lang_plural(p.labels) ? msg_sent_many : msg_sent_one), p.labels,
                      p.shown.c_str());
        sentence = line;
    } else {
        sentence = p.message.empty() ? lbl_status_str(p.result) : p.message;
    }
    return Json()
        .str("state", "done")
        .boolean("ok", p.result == st_ok)
        .str("target", p.shown)
        .num("labels", p.labels)
        .str("sentence", sentence)
        .str("advice", p.result == st_ok ? "" : lbl_text(msg_check_printer))
        .done();
}

std::string Session::print_json() {
    std::lock_guard<std::mutex> lock(mu_);
    finish_print_locked();
    return print_json_locked();
}

bool Session::print(bool test, bool *busy, std::string *why) {
    *busy = false;
    std::string bytes, name;
    int32_t labels = 0;
    std::string target;
    {
        std::lock_guard<std::mutex> lock(mu_);
        finish_print_locked();
        if (print_ && !print_->finished) {
            *busy = true;
            *why = "Another print is still being sent.";
            return false;
        }
        target = target_;
    }
    if (target.empty()) {
        *why = lbl_text(msg_no_queue_chosen);
        return false;
    }
    if (!make_job(test, &bytes, &name, &labels, why)) return false;

    std::lock_guard<std::mutex> lock(mu_);
    if (print_ && !print_->finished) {
        *busy = true;
        *why = "Another print is still being sent.";
        return false;
    }
    auto task = std::make_unique<PrintTask>();
    task->target = target;
    task->shown = target;
    task->labels = labels;
    task->bytes = bytes.size();
    char msg[512] = "";
    if (lbl_socket_is_address(target.c_str())) {
        auto addr = std::make_shared<SocketAddress>();
        if (!lbl_socket_parse(target.c_str(), addr.get(), msg, sizeof msg)) {
            *why = msg;
            return false;
        }
        task->shown = addr->shown;
        PrintTask *p = task.get();
        task->direct = std::thread([p, addr, bytes] {
            char m[512] = "";
            p->result = lbl_socket_send(addr.get(), bytes.data(), bytes.size(), lbl_socket_connect_timeout_ms,
                                        lbl_socket_write_timeout_ms, m, sizeof m);
            p->message = m;
            p->direct_done.store(true, std::memory_order_release);
        });
    } else if (target.rfind("/dev/", 0) == 0) {
        // Only the devices this machine offers; a request never names a path.
        bool offered = false;
        for (const char *dev : device_paths) offered = offered || target == dev;
        if (!offered) {
            *why = lbl_text(msg_no_queue_chosen);
            return false;
        }
        PrintTask *p = task.get();
        task->direct = std::thread([p, bytes] {
            char m[512] = "";
            p->result = lbl_device_write(p->target.c_str(), bytes.data(), bytes.size(), m, sizeof m);
            p->message = m;
            p->direct_done.store(true, std::memory_order_release);
        });
    } else {
        static char names[64][lbl_queue_name_size];
        const int n = lbl_print_list_queues(names, 64);
        int index = -1;
        for (int i = 0; i < n && index < 0; ++i)
            if (target == names[i]) index = i;
        if (index < 0) {
            std::snprintf(msg, sizeof msg, lbl_text(msg_queue_gone), target.c_str());
            *why = msg;
            return false;
        }
        task->cups = lbl_send_start(names, n, index, bytes.data(), bytes.size(), msg, sizeof msg);
        if (!task->cups) {
            *why = msg;
            return false;
        }
    }
    last_target_ = task->shown;
    print_ = std::move(task);
    return true;
}

bool Session::report(std::string *zip, std::string *subject, std::string *text, std::string *why) {
    std::shared_ptr<const Setup> s;
    std::vector<int32_t> rows;
    std::string target, layout;
    char events[4096];
    {
        std::lock_guard<std::mutex> lock(mu_);
        lbl_events_text(events, sizeof events);
        s = last_job_setup_;
        rows = last_job_rows_;
        target = last_target_;
        layout = last_job_layout_;
    }
    if (!s || !s->doc || rows.empty()) {
        *why = lbl_text(msg_no_job_to_report);
        return false;
    }
    Table part{};
    if (subset_table(s->doc->table, rows, &part) != st_ok) {
        *why = lbl_status_str(out_of_memory);
        return false;
    }
    const char *tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/tagmint-report-XXXXXX";
    std::vector<char> templ(folder.begin(), folder.end());
    templ.push_back('\0');
    if (!mkdtemp(templ.data())) {
        lbl_table_free(&part);
        char line[600];
        std::snprintf(line, sizeof line, lbl_text(msg_cannot_write_report), folder.c_str());
        *why = line;
        return false;
    }
    folder = templ.data();
    char system[128];
    lbl_os_version(system, sizeof system);
    const std::string printer = target.empty() ? std::string(s->model->description)
                                               : target + " (" + s->model->description + ")";
    ReportInfo info{};
    info.printer = printer.c_str();
    info.stock = s->size->description;
    info.template_name = layout.c_str();
    info.version = lbl_version();
    info.file = s->doc->name.c_str();
    info.system = system;
    info.events = events;
    info.total_rows = part.rows;
    std::vector<char> area(lbl_report_area_size);
    const Status st = lbl_report_write(area.data(), folder.c_str(), &info, s->proto, &s->t, &part, 50);
    lbl_table_free(&part);
    const std::string job_path = area.data() + lbl_report_job_path_at;
    const std::string report_path = area.data() + lbl_report_report_path_at;
    if (st == st_ok) {
        *subject = area.data() + lbl_report_subject_at;
        // The job file travels beside the report in the archive (and the
        // temporary folder is gone): the text names it without the folder.
        *text = area.data() + lbl_report_text_at;
        const std::string prefix = folder + "/";
        for (size_t at = text->find(prefix); at != std::string::npos; at = text->find(prefix, at))
            text->erase(at, prefix.size());
        const std::string job_name = job_path.substr(job_path.rfind('/') + 1);
        *zip = zip_stored({{"tagmint-report.txt", *text}, {job_name, read_all(job_path)}});
    } else {
        char line[600];
        std::snprintf(line, sizeof line, lbl_text(msg_cannot_write_report), folder.c_str());
        *why = line;
    }
    if (!job_path.empty()) unlink(job_path.c_str());
    if (!report_path.empty()) unlink(report_path.c_str());
    rmdir(folder.c_str());
    return st == st_ok;
}

}  // namespace app
