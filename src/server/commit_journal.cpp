/*
 * Carries out multi-file steps and repairs interrupted ones, with the record file as the single
 * sign that a step has happened. run stages the texts, writes the record, applies the operations
 * and removes the record; a failure before the record undoes the staging, and one after it leaves
 * the step in `unfinished_`. The constructor calls recover, which finishes a recorded step through
 * finish and then sweeps staged files nobody needs. The next run calls the same finish before it
 * accepts new work. Paths are absolute in a FileStep and relative to the root in a Record; rel_of
 * converts and checks them.
 */
#include "server/commit_journal.hpp"

#include <map>

#include "core/damaged_file.hpp"
#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "server/crash_point.hpp"

namespace tavri {

using engine::Json;

namespace {

constexpr std::string_view kTmpEnd = ".tmp";
constexpr size_t kMaxOps = 64;

// Accepts 1 to 40 characters: lowercase letters, digits and those in `extra`.
bool plain_name(std::string_view s, std::string_view extra) {
    if (s.empty() || s.size() > 40) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || extra.find(c) != std::string_view::npos))
            return false;
    return true;
}

// A step name becomes part of a file name. Without '/' it cannot lead to another folder, and
// without '-' it cannot contain TMP_MARK, so sweep_strays can cut it out of the name again.
bool valid_step(std::string_view s) { return plain_name(s, "_."); }

// The pointer refers into `j` and lasts only as long as that object; a missing key and a value
// that is not text both give null.
const std::string* text_at(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

}  // namespace

CommitJournal::CommitJournal(std::string root, std::string record_path, std::vector<std::string> sweep, unsigned mode)
    : root_(std::move(root)), record_path_(std::move(record_path)), sweep_(std::move(sweep)), mode_(mode) {
    // recover needs record_rel_ to recognise a record that names itself, so it has to be set
    // first.
    record_rel_ = rel_of(record_path_);
    recover();
}

// This check looks at the text alone and does not touch the disk.
bool CommitJournal::safe_relative(std::string_view rel) {
    if (rel.empty() || rel.size() > 1024 || rel.front() == '/') return false;
    // A file named like a staged text would be taken for one and swept away.
    if (rel.find(TMP_MARK) != std::string_view::npos) return false;
    size_t start = 0;
    // The loop also runs with `start` equal to the size, so that a trailing slash is seen: "a/"
    // yields "a" and then an empty part, which is refused.
    while (start <= rel.size()) {
        const size_t end = std::min(rel.find('/', start), rel.size());
        const std::string_view part = rel.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        // A zero byte would end the path early wherever it is passed on as a C string, and another
        // file would be meant.
        for (char c : part)
            if (c == '\0') return false;
        start = end + 1;
    }
    return true;
}

// One bad operation rejects the whole record, since finishing only the readable part would leave a
// step half done. A write is stored as {"w": path} and a move as {"mv": from, "to": target}.
std::optional<CommitJournal::Record> CommitJournal::read_record(std::string_view text) {
    const std::optional<Json> j = engine::parse_json(text);
    if (!j || !j->is_object()) return std::nullopt;
    const std::string* step = text_at(*j, "step");
    auto ops = j->find("ops");
    if (!step || !valid_step(*step) || ops == j->end() || !ops->is_array() || ops->empty() || ops->size() > kMaxOps)
        return std::nullopt;
    Record r{*step, {}};
    for (const Json& op : *ops) {
        if (!op.is_object()) return std::nullopt;
        if (const std::string* w = text_at(op, "w")) {
            if (!safe_relative(*w)) return std::nullopt;
            r.ops.push_back({false, *w, {}});
            continue;
        }
        const std::string* from = text_at(op, "mv");
        const std::string* to = text_at(op, "to");
        if (!from || !to || !safe_relative(*from) || !safe_relative(*to)) return std::nullopt;
        // No step moves one file twice; a redo of such a record would take the first move as done.
        for (const FileStep::Op& earlier : r.ops)
            if (earlier.move && earlier.path == *from) return std::nullopt;
        r.ops.push_back({true, *from, *to});
    }
    return r;
}

// An empty result means the path is not usable. The character after the root must be a slash, so
// with root "/srv/data" the path "/srv/database/x" is refused; the root itself therefore has to be
// given without a trailing slash.
std::string CommitJournal::rel_of(const std::string& path) const {
    if (path.size() <= root_.size() + 1 || path.compare(0, root_.size(), root_) != 0 || path[root_.size()] != '/')
        return {};
    std::string rel = path.substr(root_.size() + 1);
    return safe_relative(rel) ? rel : std::string();
}

bool CommitJournal::names_record(const Record& r) const {
    for (const FileStep::Op& op : r.ops)
        if (op.path == record_rel_ || (op.move && op.data == record_rel_)) return true;
    return false;
}

// For "gold.json" and step "pay" this gives "gold.json.commit-pay.tmp". Staying in the same folder
// lets the later rename replace the file in one go.
std::string CommitJournal::staged_path(const std::string& path, std::string_view step) {
    return path + std::string(TMP_MARK) + std::string(step) + std::string(kTmpEnd);
}

std::string CommitJournal::tmp_of(const std::string& rel, const std::string& step) const {
    return staged_path(root_ + "/" + rel, step);
}

// Can be repeated after a crash at any operation, because the files on disk show what is already
// done. It goes on after a failure to complete as much as possible, and false tells the caller to
// keep the record.
bool CommitJournal::finish(const Record& r) {
    bool ok = true;
    for (const FileStep::Op& op : r.ops) {
        const std::string path = root_ + "/" + op.path;
        if (!op.move) {
            // No temporary file left: this text is in place already.
            const std::string tmp = tmp_of(op.path, r.step);
            if (engine::file_exists(tmp) && !engine::rename_file(tmp, path)) {
                engine::log_error("Gagal menulis " + path);
                ok = false;
            }
            continue;
        }
        const std::string to = root_ + "/" + op.data;
        // A missing source or an existing target counts as done. This matters when a step moves a
        // to b and then writes a new a: on a redo b exists, so the new a is not moved.
        if (engine::file_exists(path) && !engine::file_exists(to) && !engine::rename_file(path, to)) {
            engine::log_error("Gagal menulis " + to);
            ok = false;
        }
    }
    return ok;
}

void CommitJournal::recover() {
    if (engine::file_exists(record_path_)) {
        const std::optional<Record> r = read_record(engine::read_text(record_path_).value_or(""));
        std::string line;
        if (!r || names_record(*r)) {
            const std::string aside = DamagedFile::move_aside(record_path_);
            line = engine::format("[server] catatan langkah tidak terbaca, dipindah ke %s", {aside});
        } else if (finish(*r)) {
            // The record goes only after every operation succeeded; removed earlier, a crash would
            // leave the rest of the step undone for good.
            engine::remove_file(record_path_);
            line = engine::format("[server] langkah %s yang terputus diselesaikan (%d perubahan file)",
                                  {r->step, static_cast<int64_t>(r->ops.size())});
        } else {
            // The record stays on disk as well, so both the next run and the next start can try
            // again.
            unfinished_ = r;
            line = engine::format("[server] langkah %s yang terputus belum bisa diselesaikan; dicoba lagi nanti",
                                  {r->step});
        }
        engine::log_print(line);
        recovered_.push_back(line);
    }
    // Sweeping comes last, because until finish has run the staged files may hold the only copy of
    // a recorded step's texts.
    sweep_strays();
}

void CommitJournal::sweep_strays() {
    std::map<std::string, int64_t> by_step;  // staged files left per step
    for (const std::string& dir : sweep_) {
        for (const std::string& f : engine::list_dir(dir)) {
            const size_t at = f.rfind(TMP_MARK);
            // The length test keeps the end from overlapping the mark and the subtraction below
            // from wrapping around. In "a.json.commit-pay.tmp" the mark is at 6, so the step has
            // 21 - 6 - 8 - 4 = 3 characters.
            if (at == std::string::npos || f.size() < at + TMP_MARK.size() + kTmpEnd.size() ||
                f.compare(f.size() - kTmpEnd.size(), kTmpEnd.size(), kTmpEnd) != 0)
                continue;
            const std::string step = f.substr(at + TMP_MARK.size(), f.size() - at - TMP_MARK.size() - kTmpEnd.size());
            // An unfinished step's texts still have to reach their files.
            if (!valid_step(step) || (unfinished_ && unfinished_->step == step)) continue;
            engine::remove_file(dir + "/" + f);
            ++by_step[step];
        }
    }
    for (const auto& [step, files] : by_step) {
        const std::string line = engine::format(
            "[server] langkah %s yang terputus sebelum tercatat dibuang (%d file sementara dihapus)", {step, files});
        engine::log_print(line);
        recovered_.push_back(line);
    }
}

bool CommitJournal::run(const FileStep& step) {
    // An earlier step that is recorded but incomplete must be finished first: there is only one
    // record file, and a new record would overwrite the list of what is left.
    if (unfinished_) {
        if (!finish(*unfinished_)) {
            engine::log_error("[server] langkah " + unfinished_->step + " belum selesai; langkah baru ditolak");
            return false;
        }
        engine::remove_file(record_path_);
        unfinished_.reset();
    }
    const std::string& name = step.name();
    if (!valid_step(name) || step.ops().empty() || step.ops().size() > kMaxOps) {
        engine::log_error("[server] langkah tidak sah: " + name);
        return false;
    }
    Record rec{name, {}};
    Json ops = Json::array();
    std::vector<std::string> staged;
    // Only for use before the record is written; after that the staged files belong to a step that
    // has happened.
    auto drop_staged = [&] {
        for (const std::string& t : staged) engine::remove_file(t);
    };
    for (size_t i = 0; i < step.ops().size(); ++i) {
        const FileStep::Op& op = step.ops()[i];
        const std::string rel = rel_of(op.path);
        const std::string to = op.move ? rel_of(op.data) : std::string();
        const bool own = rel == record_rel_ || (op.move && to == record_rel_);
        // A move whose target exists is refused here, since finish would take that target as proof
        // that the move was already done.
        if (rel.empty() || own || (op.move && (to.empty() || engine::file_exists(op.data)))) {
            engine::log_error("Gagal menulis " + (op.move ? op.data : op.path));
            drop_staged();
            return false;
        }
        if (op.move) {
            rec.ops.push_back({true, rel, to});
            ops.push_back(Json{{"mv", rel}, {"to", to}});
            continue;
        }
        const std::string tmp = tmp_of(rel, name);
        if (!engine::write_synced(tmp, op.data, mode_)) {
            engine::log_error("Gagal menulis " + op.path);
            drop_staged();
            return false;
        }
        staged.push_back(tmp);
        rec.ops.push_back({false, rel, {}});
        ops.push_back(Json{{"w", rel}});
        CrashPoint::reach(name, "staged" + std::to_string(i + 1));
    }
    // The moment the step happens.
    if (!engine::write_atomic(record_path_, engine::dump_compact(Json{{"step", name}, {"ops", ops}}), mode_)) {
        engine::log_error("Gagal menulis " + record_path_);
        drop_staged();
        return false;
    }
    CrashPoint::reach(name, "record");
    bool ok = true;
    for (size_t i = 0; i < rec.ops.size(); ++i) {
        // Both lists share the index, as each operation added exactly one entry to the record.
        const FileStep::Op& op = step.ops()[i];
        // The rename stands left of `&& ok` so that it runs even when an earlier one failed. A
        // move whose source does not exist is passed over without an error.
        if (!op.move) ok = engine::rename_file(tmp_of(rec.ops[i].path, name), op.path) && ok;
        else if (engine::file_exists(op.path)) ok = engine::rename_file(op.path, op.data) && ok;
        CrashPoint::reach(name, "applied" + std::to_string(i + 1));
    }
    if (!ok) {
        // The step stands (its record says so); what is left is finished before the next.
        engine::log_error("[server] langkah " + name + " tercatat tetapi belum selesai; dicoba lagi");
        // True is returned because the step will be completed, so the caller must not repeat it.
        unfinished_ = std::move(rec);
        return true;
    }
    // A crash just before this line does no harm: the redo finds no staged file and no source left
    // to move.
    engine::remove_file(record_path_);
    return true;
}

}  // namespace tavri
