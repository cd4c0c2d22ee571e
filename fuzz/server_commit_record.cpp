// server/commit.json as a crash leaves it at start-up, with the staged texts its steps
// name beside their files: the journal finishes or sets aside whatever it holds. Nothing
// may be written or moved outside the server's folder, and what is left afterwards is at
// most a step that cannot be finished yet (a move into a folder that is not there), kept
// with its staged texts for the next try; a second start-up finds nothing else to do.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/files.hpp"
#include "fuzz_input.hpp"
#include "server/commit_journal.hpp"

namespace fs = std::filesystem;
using tavri::CommitJournal;

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

const std::string& scratch() {
    static const std::string dir = [] {
        std::string t = (fs::exists("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string()) +
                        "/tavri-fuzz-commit-XXXXXX";
        if (!mkdtemp(t.data())) std::abort();
        return t;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string base = scratch();
    const std::string root = base + "/root";
    std::error_code ec;
    fs::remove_all(base, ec);
    fs::create_directories(root + "/server/chars");
    engine::write_text(base + "/outside.json", "outside");
    engine::write_text(root + "/server/chars/kaya.json", "kaya");
    engine::write_text(root + "/server/market.json", "book");
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::write_text(root + "/server/commit.json", text);
    // The texts an accepted record names are staged where its step would have put them.
    if (auto r = CommitJournal::read_record(text)) {
        for (const auto& op : r->ops) {
            if (!CommitJournal::safe_relative(op.path) || (op.move && !CommitJournal::safe_relative(op.data)))
                fail("an unsafe path was accepted", op.path + " " + op.data);
            if (!op.move && fs::is_directory(fs::path(root + "/" + op.path).parent_path(), ec))
                engine::write_text(CommitJournal::staged_path(root + "/" + op.path, r->step), "new");
        }
    }
    const std::vector<std::string> sweep{root, root + "/server", root + "/server/chars"};
    bool kept = false;
    {
        CommitJournal first(root, root + "/server/commit.json", sweep, engine::kModeOwnerOnly);
        for (const std::string& line : first.recovered()) kept = kept || line.find("belum bisa") != std::string::npos;
    }
    if (engine::read_text(base + "/outside.json").value_or("") != "outside") fail("a file outside was touched", text);
    for (const auto& e : fs::directory_iterator(base))
        if (e.path().filename() != "root" && e.path().filename() != "outside.json")
            fail("a file appeared outside", e.path().string());
    if (engine::file_exists(root + "/server/commit.json") != kept) fail("the record stayed", text);
    for (const std::string& dir : sweep)
        for (const std::string& f : engine::list_dir(dir))
            if (!kept && f.find(CommitJournal::TMP_MARK) != std::string::npos) fail("a staged text stayed", f);
    CommitJournal again(root, root + "/server/commit.json", sweep, engine::kModeOwnerOnly);
    for (const std::string& line : again.recovered())
        if (!kept || line.find("belum bisa") == std::string::npos) fail("a second start-up had work", line);
    return 0;
}
