// Reconnecting to the dedicated server after a lost line: the tries, their texts and when
// they stop.
#include <gtest/gtest.h>

#include "world/auto_resume.hpp"

namespace tavri {
namespace {

// Answers each resume with the next scripted outcome, a frame later; an empty script never answers.
struct FakeResume : ResumeLink {
    // Outcomes in the order they are given, as success and message; answer() takes them from the
    // front.
    std::vector<std::pair<bool, std::string>> script;
    int calls = 0;
    bool kick = false;
    bool pending = false;
    engine::Signal<bool, std::string> signal;

    bool can_resume() const override { return true; }
    bool kicked() const override { return kick; }
    void resume() override {
        ++calls;
        pending = true;
    }
    engine::Signal<bool, std::string>& done() override { return signal; }
    void answer() {
        if (!pending || script.empty()) return;
        // The try is closed and its entry removed before the signal goes out, so a listener that
        // calls resume() at once opens a new try that stays pending.
        pending = false;
        auto [ok, msg] = script.front();
        script.erase(script.begin());
        signal.emit(ok, msg);
    }
};

struct Tries {
    int reloaded = 0, gave_up = 0;
    std::vector<std::string> texts;
};

// Steps `r` in 0.25 s frames for `seconds`, noting every new text.
void step(AutoResume& r, FakeResume& link, Tries& run, double seconds) {
    for (double t = 0; t < seconds; t += 0.25) {
        // Answering comes before process(), so a resume() made in one frame gets its outcome in
        // the next.
        link.answer();
        if (run.texts.empty() || run.texts.back() != r.text()) run.texts.push_back(r.text());
        r.process(0.25);
    }
    // Catches a text set by the last process(). It relies on the loop having run at least once, so
    // the first call for a `run` needs `seconds` above 0.
    if (run.texts.back() != r.text()) run.texts.push_back(r.text());
}

TEST(AutoResume, FiveFailedTriesCountUpThenTheLastMessageAndTheTitle) {
    FakeResume link;
    for (int i = 0; i < 5; ++i) link.script.push_back({false, "Waktu habis."});
    Tries run;
    AutoResume r(link, [&] { ++run.reloaded; }, [&] { ++run.gave_up; });
    r.start(nullptr);
    r.start(nullptr);  // a second loss while it runs starts nothing more
    // At three seconds a try, five tries end near 15 s and the failure text goes near 17.5 s. The
    // checks at 14, 16 and 18 s fall on either side of both moments.
    step(r, link, run, 14.0);
    EXPECT_EQ(link.calls, 5);
    EXPECT_EQ(run.gave_up, 0) << "three seconds pass after the fifth try too";
    step(r, link, run, 2.0);
    EXPECT_EQ(r.text(), "Gagal menyambung ulang.\nWaktu habis.");
    EXPECT_EQ(run.gave_up, 0) << "the failure text stays 2.5 s";
    step(r, link, run, 2.0);
    EXPECT_EQ(run.gave_up, 1);
    EXPECT_EQ(run.reloaded, 0);
    const std::vector<std::string> want = {
        "Koneksi terputus.\nMenyambung ulang... (1/5)", "Koneksi terputus.\nMenyambung ulang... (2/5)",
        "Koneksi terputus.\nMenyambung ulang... (3/5)", "Koneksi terputus.\nMenyambung ulang... (4/5)",
        "Koneksi terputus.\nMenyambung ulang... (5/5)", "Gagal menyambung ulang.\nWaktu habis."};
    EXPECT_EQ(run.texts, want);
}

TEST(AutoResume, AnEndedSessionAKickOrAFullServerStopAfterOneTry) {
    // The first three must stop the tries by their message alone, as `kicked` is false.
    const std::pair<std::string, bool> cases[] = {
        {"Sesi sudah berakhir. Silakan login lagi.", false},
        {"Akun tidak bisa dipakai.", false},
        {"World penuh (250/250 pemain).", false},
        {"Koneksi ke server terputus.", true},  // kicked: whatever the text
    };
    for (const auto& [msg, kicked] : cases) {
        FakeResume link;
        link.kick = kicked;
        link.script.push_back({false, msg});
        Tries run;
        AutoResume r(link, [&] { ++run.reloaded; }, [&] { ++run.gave_up; });
        ReconnectOverlay cover;
        r.start(&cover);
        // Two seconds are less than the 2.5 s the failure text stays, so the cover can still be
        // read; the further second below passes that limit.
        step(r, link, run, 2.0);
        EXPECT_EQ(link.calls, 1) << msg;
        EXPECT_EQ(cover.text(), "Gagal menyambung ulang.\n" + msg);
        step(r, link, run, 1.0);
        EXPECT_EQ(run.gave_up, 1) << msg;
    }
}

TEST(AutoResume, SuccessOnALaterTryReloadsTheWorldOnce) {
    FakeResume link;
    // The script is empty after the success. A third try would get no answer but would still be
    // counted in link.calls.
    link.script = {{false, "Waktu habis."}, {true, ""}};
    Tries run;
    AutoResume r(link, [&] { ++run.reloaded; }, [&] { ++run.gave_up; });
    r.start(nullptr);
    step(r, link, run, 10.0);
    EXPECT_EQ(link.calls, 2);
    EXPECT_EQ(r.attempt(), 2);
    EXPECT_EQ(run.reloaded, 1);
    EXPECT_EQ(run.gave_up, 0);
}

}  // namespace
}  // namespace tavri
