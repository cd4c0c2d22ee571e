// A player without a screen: connects to a LAN host or the dedicated server,
// does the greeting or the login exchange, optionally creates and plays a
// character, and prints every reply and message it receives as one JSON line.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include <sys/resource.h>

#include "bot/bot_cheats.hpp"
#include "bot/bot_map.hpp"
#include "bot/bot_swarm.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "net/net.hpp"

namespace {

using tavri::Net;
using Json = Net::Json;

// The caller picks the stream: stdout when help was asked for, stderr when the arguments were bad.
void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: tavri-bot [--server HOST:PORT] [--cert FILE] [--user NAME] [--password TEXT] [--register]\n"
                 "                 [--create NAME --vocation V --gender G] [--play NAME] [--seconds S]\n"
                 "                 [--walk N] [--say TEXT] [--save-pos X,Y] [--resume]\n"
                 "       tavri-bot --lan [--host] [--server HOST:PORT] [--name CHARACTER] [--walk N] [--say TEXT]\n"
                 "                 [--seconds S]\n"
                 "       tavri-bot --bots N [--server HOST:PORT] [--cert FILE] [--user PREFIX] [--password TEXT]\n"
                 "                 [--login] [--spread TILES] [--fight] [--near X,Y] [--seconds S] [--report FILE] [--cheat MODE]\n"
                 "                 [--reconnect] [--roam TILES] [--chat-every S] [--settle S] [--final-saves] [--threads T]\n"
                 "                 [--login-seconds L]\n"
                 "  --bots runs N players in this process: each registers PREFIX<i> (or logs in with\n"
                 "  --login), makes or plays character Bot<i>, walks, chats and sends its save; once all\n"
                 "  are in it measures S seconds (default 10) and prints one JSON report (or writes FILE);\n"
                 "  Each enters where its character was saved (a new one on the map's start) and walks\n"
                 "  from there to a place of its own: --spread picks it within TILES of the map's start\n"
                 "  instead of all over the map.\n"
                 "  --threads shares the bots out among T threads (default: one per 400 bots, at most\n"
                 "  half the machine's cores); --login-seconds gives them L seconds to get in (default:\n"
                 "  120, or 0.06 per bot when more); the report names every bot that did not, and why.\n"
                 "  --cheat makes every bot (one without --bots) cheat while it plays, once a second:\n"
                 "  speed, teleport, save-key, far-loot, pvp-range, splash or nan (the last two walk to a\n"
                 "  monster spawn point and send their hits at a monster the server shows there).\n"
                 "  Each mode plays names of its own, account ch_<mode><i> and character Cheat<Mode><i>\n"
                 "  (--user and --name choose other prefixes, --create NAME the one bot's character), says\n"
                 "  them on one line, and logs in where an earlier run registered; a name taken by\n"
                 "  another account ends the run at once with status 1.\n"
                 "  The report counts the steps sent and those never answered (lost with a line, or\n"
                 "  not back within a while). --reconnect mends a lost line as the game does (the\n"
                 "  resume, up to five tries) and reports each outage: its tries, outcome and whether\n"
                 "  the bot came back on its own tile. --roam keeps each within TILES of its start;\n"
                 "  --chat-every says a line about every S seconds (default 20).\n"
                 "  --settle S ends the run with S quiet seconds, then checks that every bot sees the\n"
                 "  others where they stand and heard every chat line it should have; --final-saves\n"
                 "  then sends each bot's final save and waits (5 s at most) for the server's word.\n"
                 "  With --report a line {\"event\":\"measuring\"} marks the start of the measured stretch.\n"
                 "  --fight makes them walk to the nearest monster the server shows and strike it, and\n"
                 "  report the fight (monster steps, hits, hurts, kills seen, rewards); --near X,Y gives\n"
                 "  them places around that cell, which they head for until the server shows a monster.\n"
                 "  --lan joins a LAN game (--host opens one on the port instead, port 0 taking any\n"
                 "  free one, which its \"host\" line names) and enters its world; --play enters the\n"
                 "  server's world at the character's saved tile (the map's start when it has none), as\n"
                 "  the game does, so other players see it (an \"entered\" line names the tile). In\n"
                 "  either world, once another player is seen it walks N steps (--walk) to the right and\n"
                 "  says TEXT (--say), and it prints what it receives of the others: who is there\n"
                 "  (\"roster\", \"upsert\", \"left\"), where they stand and walk (\"pos\": id, tile,\n"
                 "  facing) and what they say (\"chat\", and \"chat_channel\" for the other channels).\n"
                 "  default server 127.0.0.1:7777; --cert pins that certificate instead of the packaged one;\n"
                 "  --seconds is how long to stay and report after the last step (default 1).\n"
                 "  --save-pos sends the played character's save, from the server's copy, naming X,Y as\n"
                 "  its tile (a final save, as on leaving; the server keeps the character where it saw it\n"
                 "  stand); --resume then drops the line and logs in again with the\n"
                 "  resume token, playing the same character.\n"
                 "  Prints one JSON line per event; a failed login carries \"reason\" (\"certificate\" when the\n"
                 "  server's certificate is not the trusted one).\n"
                 "  Exits 1 when the login or an asked step is refused, 2 on bad arguments.\n");
}

// The command line as typed, shared by the single player and the swarm. Zero often means "not
// given": `bots` 0 selects the single player, `threads` 0 lets the swarm pick its own count, and
// `chat_every` 0 keeps the bot's default of 20 seconds.
struct Options {
    bool lan = false, reg = false, lan_host = false;
    int walk = 0;
    std::string say;
    std::string host = "127.0.0.1", user = "bot", pass, name = "Bot", cert;
    bool user_given = false, name_given = false;
    std::string create, vocation = "warrior", gender = "male", play;
    int port = Net::DEFAULT_PORT;
    double seconds = 1;
    bool save_pos = false, resume = false;
    int64_t save_x = 0, save_y = 0;
    int bots = 0, spread = 0, threads = 0;
    double login_seconds = 0;
    bool login = false;
    std::string report;
    std::string cheat;
    bool fight = false, near = false;
    bool reconnect = false, final_saves = false;
    int roam = 0;
    double settle = 0, chat_every = 0;
    int64_t near_x = 0, near_y = 0;
};

// Reads "X,Y" as two whole numbers that fit in 32 bits: "12,-3" gives 12 and -3, while "12",
// "12,", and "12,3x" are refused. The outputs may already be changed when it returns false, so a
// caller must not use them then.
bool parse_xy(const std::string& v, int64_t& x, int64_t& y) {
    char* end = nullptr;
    x = std::strtoll(v.c_str(), &end, 10);
    if (!end || *end != ',') return false;
    const char* ys = end + 1;
    y = std::strtoll(ys, &end, 10);
    // The end != ys test catches a missing second number. Input too long for 64 bits is pinned by
    // strtoll to the 64-bit limits, which the range test then refuses. Callers rely on this range
    // when they narrow the values to int32_t.
    return end && end != ys && *end == '\0' && x >= INT32_MIN && x <= INT32_MAX && y >= INT32_MIN && y <= INT32_MAX;
}

bool parse_pos(const std::string& v, Options& o) { return parse_xy(v, o.save_x, o.save_y); }

// Takes HOST or HOST:PORT. Without a colon the port keeps its earlier value, so "myhost" stays on
// the default port, while "myhost:9000" sets both. A port above 65535 or with trailing letters is
// refused.
bool parse_server(const std::string& v, Options& o) {
    const size_t colon = v.rfind(':');
    if (colon == std::string::npos) {
        o.host = v;
        return !v.empty();
    }
    o.host = v.substr(0, colon);
    char* end = nullptr;
    const long p = std::strtol(v.c_str() + colon + 1, &end, 10);
    // 0 is for --host: any free port, named in its "host" line.
    if (!end || *end != '\0' || p < 0 || p > 65535) return false;
    o.port = static_cast<int>(p);
    return true;
}

// Stops at the first unknown option, missing value or refused number and returns false, leaving
// the options half filled. For a repeated option the last value wins.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::string v;
        // Takes the next argument whatever it looks like, so "--say --lan" says the text "--lan".
        // It moves the loop's own index on, which keeps the value from being read as an option
        // afterwards.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        // Order matters little, with one link between options: --cheat raises `bots` from 0 to 1,
        // which sends even a lone cheater through the swarm, and a --bots given before or after it
        // still sets the count. The negated test on --login-seconds also refuses "nan", which a
        // plain <= 0 would let through.
        if (a == "--lan") o.lan = true;
        else if (a == "--host") o.lan_host = true;
        else if (a == "--say") { if (!value(o.say)) return false; }
        else if (a == "--walk") { if (!value(v)) return false; o.walk = std::atoi(v.c_str()); }
        else if (a == "--register") o.reg = true;
        else if (a == "--server") { if (!value(v) || !parse_server(v, o)) return false; }
        else if (a == "--cert") { if (!value(o.cert)) return false; }
        else if (a == "--user") { if (!value(o.user)) return false; o.user_given = true; }
        else if (a == "--password" || a == "--pass") { if (!value(o.pass)) return false; }
        else if (a == "--name") { if (!value(o.name)) return false; o.name_given = true; }
        else if (a == "--create") { if (!value(o.create)) return false; }
        else if (a == "--vocation") { if (!value(o.vocation)) return false; }
        else if (a == "--gender") { if (!value(o.gender)) return false; }
        else if (a == "--play") { if (!value(o.play)) return false; }
        else if (a == "--seconds") { if (!value(v)) return false; o.seconds = std::atof(v.c_str()); }
        else if (a == "--save-pos") { if (!value(v) || !parse_pos(v, o)) return false; o.save_pos = true; }
        else if (a == "--resume") o.resume = true;
        else if (a == "--bots") { if (!value(v)) return false; o.bots = std::atoi(v.c_str()); if (o.bots < 1) return false; }
        else if (a == "--login") o.login = true;
        else if (a == "--threads") { if (!value(v)) return false; o.threads = std::atoi(v.c_str()); if (o.threads < 1) return false; }
        else if (a == "--login-seconds") { if (!value(v)) return false; o.login_seconds = std::atof(v.c_str()); if (!(o.login_seconds > 0)) return false; }
        else if (a == "--spread") { if (!value(v)) return false; o.spread = std::atoi(v.c_str()); }
        else if (a == "--report") { if (!value(o.report)) return false; }
        else if (a == "--cheat") { if (!value(o.cheat) || !tavri::BotCheat::parse(o.cheat)) return false; if (o.bots == 0) o.bots = 1; }
        else if (a == "--fight") o.fight = true;
        else if (a == "--reconnect") o.reconnect = true;
        else if (a == "--final-saves") o.final_saves = true;
        else if (a == "--roam") { if (!value(v)) return false; o.roam = std::atoi(v.c_str()); if (o.roam < 0) return false; }
        else if (a == "--chat-every") { if (!value(v)) return false; o.chat_every = std::atof(v.c_str()); if (o.chat_every <= 0) return false; }
        else if (a == "--settle") { if (!value(v)) return false; o.settle = std::atof(v.c_str()); if (o.settle < 0) return false; }
        else if (a == "--near") { if (!value(v) || !parse_xy(v, o.near_x, o.near_y)) return false; o.near = true; }
        else return false;
    }
    return true;
}

// Flushed after each line, because stdout into a pipe or file is otherwise held back in a block
// and a program reading the events would see them late.
void line(const Json& j) {
    std::printf("%s\n", engine::dump_compact(j).c_str());
    std::fflush(stdout);
}

// A certificate given on the command line is trusted instead of the packaged one; the
// rest of the packaged data (the map the swarm walks on) still comes from its folder.
bool pin_certificate(const std::string& cert) {
    // The overloads taking an error code report a bad path through `ec` instead of throwing, so
    // the caller can print an error line. The path is made absolute so that it does not depend on
    // the working directory later on.
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::absolute(cert, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) return false;
    Net::trust_certificate(file.string());
    return true;
}

// Where a played character stands on entering, as the game places it: its saved tile when
// one can stand there (a new character has none), else the map's start.
tavri::Tile entry_tile(const Json& save) {
    // The map is loaded anew on each call, which happens once after playing and once more after a
    // resume. When it cannot be loaded the result is a default Tile, not the map's start.
    tavri::BotMap map;
    if (!map.load(nullptr)) return {};
    const Json& pos = engine::json_array(save, "pos");
    // Only a saved place of whole numbers with 0 as its third value is used: [12,7,0] gives tile
    // 12,7 if that is walkable, while [12,7,1] or a shorter list falls through to the start.
    if (pos.size() >= 3 && pos[0].is_number_integer() && pos[1].is_number_integer() && pos[2] == 0) {
        // Clamped before narrowing, since a huge number would otherwise wrap onto an ordinary
        // tile: 4294967298 would become 2, but is held at 2147483647 instead.
        auto coord = [](const Json& v) { return int32_t(std::clamp<int64_t>(engine::to_int(v, 0), INT32_MIN, INT32_MAX)); };
        const tavri::Tile saved{coord(pos[0]), coord(pos[1])};
        if (map.walkable(saved)) return saved;
    }
    return map.start();
}

// The played character's entry of the account's list, which others see of it.
Json played_info(const Net& n, const std::string& name) {
    // Both names are lowered before comparing, so "--play bob" finds the entry "Bob".
    const std::string key = engine::ascii_lower(name);
    for (const Json& c : n.session().server_chars)
        if (c.is_object() && engine::ascii_lower(engine::json_str(c, "name", "")) == key) {
            // A copy, so that setting `pvp` changes only the record sent to others and leaves the
            // session's list as the server gave it. Whatever the list said, the bot enters with
            // `pvp` off.
            Json info = c;
            info["pvp"] = false;
            return info;
        }
    // Without a matching entry a minimal level 1 record stands in, so the caller can go on and
    // enter the world.
    return Json{{"name", name}, {"level", 1}, {"pvp", false}};
}

// Every bot holds a socket: let the process open as many as it may.
void raise_file_limit() {
    // Lifts the soft limit to the hard one, which a process may do without special rights. A
    // failure is ignored: the run then goes on with the limit it had.
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_NOFILE, &r);
    }
}

// Each cheat mode plays accounts and characters of its own (or the --create name), so a
// run never takes an honest bot's name and a second run plays the first one's characters.
void name_cheaters(const Options& o, tavri::BotSwarm::Settings& s) {
    // The parse result is used unchecked, so `o.cheat` must name a known mode. The option parser
    // refuses any other, and run_swarm calls this only when the text is not empty.
    const auto mode = *tavri::BotCheat::parse(o.cheat);
    if (!o.user_given) s.bot.user = tavri::BotCheat::user_of(mode);
    if (!o.create.empty()) {
        s.bot.name = o.create;
        // A single cheater given --create plays exactly that name; with more than one they must be
        // numbered to stay apart.
        s.numbered = o.bots > 1;
    } else if (!o.name_given) {
        s.bot.name = tavri::BotCheat::character_of(mode);
    }
    // Lets a second run get past accounts the first one registered. With --login no registration
    // is sent, so there is none to be refused.
    s.bot.login_if_refused = !o.login;
    // Built only after the prefixes and the numbering are settled, because names_of derives each
    // pair from them. The line is printed before the swarm is made, so a reader has the names even
    // if the run then fails.
    Json users = Json::array(), chars = Json::array();
    for (size_t i = 0; i < static_cast<size_t>(o.bots); ++i) {
        const auto [user, name] = tavri::BotSwarm::names_of(s, i);
        users.push_back(user);
        chars.push_back(name);
    }
    line(Json{{"event", "cheat"}, {"mode", o.cheat}, {"users", users}, {"chars", chars}});
}

// Turns the options into swarm settings, runs it and reports. Returns 2 when the swarm cannot get
// ready, 1 when the report cannot be written or not all the bots asked for are playing, and 0
// otherwise.
int run_swarm(const Options& o) {
    // Must come before the swarm opens its sockets, since a bot that finds no free descriptor
    // cannot connect.
    raise_file_limit();
    tavri::BotSwarm::Settings s;
    s.bots = o.bots;
    s.threads = o.threads > 0 ? o.threads : tavri::BotSwarm::threads_for(o.bots);
    s.login_limit = o.login_seconds;
    // The shared default of 1 second suits a single player, so here anything up to 1 is taken as
    // not given: --seconds 30 measures 30 seconds, no --seconds measures 10.
    s.seconds = o.seconds > 1 ? o.seconds : 10;
    s.bot.host = o.host;
    s.bot.port = o.port;
    s.bot.user = o.user;
    s.bot.password = o.pass.empty() ? "geheim123" : o.pass;
    s.bot.name = o.name;
    s.bot.register_account = !o.login;
    s.bot.spread = o.spread;
    // Against a server on this machine, as many logins at once as it takes from many addresses.
    s.spread_sources = o.host.starts_with("127.");
    if (s.spread_sources) s.logins_in_flight = 16;
    s.bot.cheat = o.cheat;
    s.bot.fight = o.fight;
    s.bot.reconnect = o.reconnect;
    s.bot.roam = o.roam;
    // Set only when given; a 0 passed on would replace the bot's interval of 20 seconds.
    if (o.chat_every > 0) s.bot.chat_every = o.chat_every;
    s.settle = o.settle;
    s.final_saves = o.final_saves;
    // Only with --report does stdout carry this mark, as the report itself then goes to the file.
    // The time is wall-clock unix time, so another process can line its own records up with it.
    if (!o.report.empty()) {
        s.measuring = [] {
            const double at =
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
            line(Json{{"event", "measuring"}, {"unix", at}});
        };
    }
    // The narrowing loses nothing, because parse_xy has refused values outside 32 bits.
    if (o.near) s.bot.near = {static_cast<int32_t>(o.near_x), static_cast<int32_t>(o.near_y)};
    const bool cheating = !o.cheat.empty();
    // Has to follow the assignments above, whose user and name it overwrites, and precede the
    // swarm, which is built from these settings.
    if (cheating) name_cheaters(o, s);
    tavri::BotSwarm swarm(s);
    std::string why;
    if (!swarm.ready(&why)) {
        line(Json{{"event", "error"}, {"msg", why}});
        return 2;
    }
    const Json report = swarm.run();
    // A cheat refused before it played (its name taken, its account another's) says why.
    if (cheating)
        for (const Json& b : report["per_bot"])
            if (b.value("phase", "") == "failed" && !b.value("why", "").starts_with("closed:"))
                line(Json{{"event", "refused"}, {"name", b.value("name", "")}, {"why", b.value("why", "")}});
    // On stdout the report is one compact line like the other events; in a file it is indented for
    // reading. A report that cannot be written ends the run with 1 even if every bot played.
    if (o.report.empty()) {
        line(report);
    } else if (!engine::write_atomic(o.report, report.dump(1))) {
        line(Json{{"event", "error"}, {"msg", "cannot write " + o.report}});
        return 1;
    }
    // One absent bot is enough to fail the run: 199 playing out of 200 gives 1.
    return report["playing"].get<int64_t>() == o.bots ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Looked for ahead of the real parsing, so that help is printed with status 0 even beside a
    // wrong or incomplete option.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            usage(stdout);
            return 0;
        }
    }
    Options o;
    if (!parse(argc, argv, o)) {
        usage(stderr);
        return 2;
    }
    // Done before either mode starts, so that the swarm and the single player both connect with
    // the pinned certificate.
    if (!o.cert.empty() && !pin_certificate(o.cert)) {
        line(Json{{"event", "error"}, {"msg", "certificate file cannot be read: " + o.cert}});
        return 2;
    }
    if (o.bots > 0) return run_swarm(o);
    // The handlers connected below hold references to locals of main and run from inside poll.
    // They are all in place before the first connection is begun, so no early reply is missed.
    Net& n = tavri::net();

    // What the current step waits for: 0 pending, 1 done, -1 refused.
    int step_state = 0;
    // How a step works: main sets `step_state` to 0, sends a request and polls in wait_step; the
    // handler for the answer sets 1 or -1, which ends the wait. The server's details are added
    // only on success.
    n.online_result.connect([&](bool ok, std::string msg) {
        Json j{{"event", "login"}, {"ok", ok}, {"msg", msg}};
        if (!ok) j["reason"] = n.last_failure() == Net::Failure::certificate ? "certificate" : "other";
        if (ok) {
            j["id"] = n.my_id();
            j["server"] = n.session().server_name;
            j["account"] = n.session().account;
            j["chars"] = n.session().server_chars;
        }
        line(j);
        step_state = ok ? 1 : -1;
    });
    n.join_result.connect([&](bool ok, std::string msg) {
        line(Json{{"event", "join"}, {"ok", ok}, {"msg", msg}, {"id", n.my_id()}});
        step_state = ok ? 1 : -1;
    });
    // Never cleared once set: it fails the waits that follow, ends the play loop and makes the
    // exit status 1.
    bool closed = false;
    n.closed.connect([&](std::string r) {
        line(Json{{"event", "closed"}, {"msg", r}});
        closed = true;
    });
    // Fails a step only while one is pending; a notice between steps is printed and changes
    // nothing.
    n.notice_received.connect([&](std::string m) {
        line(Json{{"event", "notice"}, {"msg", m}});
        if (step_state == 0) step_state = -1;  // a refused character step comes as a notice
    });
    // The new list is the sign that a character was created, so its arrival completes the step.
    n.session().chars_changed.connect([&](Json list) {
        line(Json{{"event", "chars"}, {"chars", list}});
        step_state = 1;
    });
    n.session().play_result.connect([&](bool ok, std::string msg) {
        Json j{{"event", "play"}, {"ok", ok}, {"msg", msg}};
        // The position is null when the save has none, so the key is present on each success.
        if (ok) j["pos"] = n.session().online_save.contains("pos") ? n.session().online_save["pos"] : Json();
        line(j);
        step_state = ok ? 1 : -1;
    });
    n.chat_channel.connect([](std::string ch, std::string from, std::string text, std::string to) {
        line(Json{{"event", "chat_channel"}, {"ch", ch}, {"from", from}, {"text", text}, {"to", to}});
    });
    n.chat_received.connect([](int id, std::string from, std::string text) {
        line(Json{{"event", "chat"}, {"id", id}, {"from", from}, {"text", text}});
    });
    bool others = false;  // another player is known
    // An empty roster means the bot is alone and must not start the walk; a later upsert will.
    n.roster.connect([&](Json r) {
        line(Json{{"event", "roster"}, {"players", r}});
        others = others || !r.empty();
    });
    n.peer_upsert.connect([&](int id, Json info) {
        line(Json{{"event", "upsert"}, {"id", id}, {"info", info}});
        others = true;
    });
    n.peer_pos.connect([](int id, tavri::Tile t, std::string dir, bool moving) {
        line(Json{{"event", "pos"}, {"id", id}, {"tile", Json::array({t.x, t.y})}, {"dir", dir}, {"moving", moving}});
    });
    n.peer_left.connect([](int id) { line(Json{{"event", "left"}, {"id", id}}); });
    // Only printed. It leaves `step_state` alone, so a refused save does not fail the run.
    n.session().save_rejected.connect([](std::string msg, Json) { line(Json{{"event", "save_rejected"}, {"msg", msg}}); });

    using clock = std::chrono::steady_clock;
    // Shared by all the polling loops, so time spent between them, such as loading the map, is
    // handed to the next poll instead of being lost.
    auto last = clock::now();
    // Runs the loop until the step ends (or the time passes); true when it succeeded.
    auto wait_step = [&](double limit) {
        const auto until = clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(limit));
        // A step already decided returns without a single poll, which is what a LAN host relies
        // on.
        while (step_state == 0 && !closed && clock::now() < until) {
            const auto now = clock::now();
            n.poll(std::chrono::duration<double>(now - last).count());
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A line that closed counts as failure even if the step had succeeded just before. Running
        // out of time also gives false, with the state still 0.
        return step_state == 1 && !closed;
    };

    const auto t0 = clock::now();
    const Json me{{"name", o.name}, {"level", 1}, {"vocation", "warrior"}, {"gender", "male"}, {"pvp", false}};
    if (o.lan && o.lan_host) {
        if (n.host(me, o.port) != Net::Error::ok) {
            line(Json{{"event", "host"}, {"ok", false}, {"port", o.port}});
            return 1;
        }
        // Names the port really opened, which differs from the one asked for when that was 0.
        line(Json{{"event", "host"}, {"ok", true}, {"port", n.hosted_port}});
        // Opening a game has no answer to wait for, so the step is marked done by hand.
        step_state = 1;
    } else if (o.lan) {
        n.join(me, o.host, o.port);
    } else {
        n.connect_online(o.host, o.port, o.user, o.pass, o.reg);
    }
    // A refusal has been printed by its handler by now; a timeout ends the program with status 1
    // and no line of its own.
    if (!wait_step(30)) return 1;
    line(Json{{"event", "timing"},
              {"connect_ms", std::chrono::duration<double, std::milli>(clock::now() - t0).count()}});

    if (!o.lan && !o.create.empty()) {
        // Must be cleared before the request goes out: the 1 left by the login would make
        // wait_step return at once and the program would go on without the character.
        step_state = 0;
        n.send_to_authority("_srv_char_create",
                            Json::array({o.create, Json{{"vocation", o.vocation}, {"gender", o.gender}}}));
        if (!wait_step(10)) return 1;
    }
    // The tile used on a LAN; playing on a server replaces it, and the plain record with it.
    tavri::Tile at{2, 2};
    Json info = me;
    if (!o.lan && !o.play.empty()) {
        step_state = 0;
        n.session().play(o.play);
        if (!wait_step(10)) return 1;
        // Read only after the wait has succeeded, when the session holds the save of the character
        // being played.
        at = entry_tile(n.session().online_save);
        info = played_info(n, o.play);
    }
    if (!o.lan && o.save_pos) {
        // A copy of the server's save with nothing but the position changed, sent with the
        // revision the session holds.
        Json save = n.session().online_save;
        save["pos"] = Json::array({o.save_x, o.save_y, 0});
        n.session().send_save(save, true, n.session().online_rev);
        line(Json{{"event", "save"}, {"pos", save["pos"]}});
        // A refusal comes back as save_rejected; silence is acceptance.
        step_state = 0;
        // The result is dropped on purpose: this only polls for up to half a second so that the
        // save goes out and a refusal can still be printed before the next step.
        wait_step(0.5);
    }
    if (!o.lan && o.resume) {
        n.stop();
        // Kept apart from `step_state`, which the login and character handlers also write and
        // could set while the resume is still under way.
        int resumed = 0;
        n.session().resume_done.connect_once([&](bool ok, std::string msg) {
            Json j{{"event", "resume"}, {"ok", ok}, {"msg", msg}};
            if (ok) j["pos"] = n.session().online_save.contains("pos") ? n.session().online_save["pos"] : Json();
            line(j);
            resumed = ok ? 1 : -1;
        });
        n.session().resume();
        const auto until = clock::now() + std::chrono::seconds(40);
        while (resumed == 0 && clock::now() < until) {
            const auto now = clock::now();
            n.poll(std::chrono::duration<double>(now - last).count());
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A refusal and 40 seconds without an answer end the same way.
        if (resumed != 1) return 1;
        // Worked out again, as the save that came with the resume may hold another tile than the
        // one before the line was dropped.
        at = entry_tile(n.session().online_save);
    }

    if (o.lan || !o.play.empty()) {
        // Into the world as the game goes: the record, then on a LAN the tile before
        // entering; the dedicated server places a player by the first report after it.
        n.set_info(info);
        if (o.lan) n.send_pos(at, "down", false);
        n.enter_world();
        if (!o.lan) n.send_pos(at, "down", false);
        line(Json{{"event", "entered"}, {"tile", Json::array({at.x, at.y})}});
        // The server holds a player to its walking pace; a LAN host does not.
        const double step_every = o.lan ? 0.25 : 0.4;
        const auto until = clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(o.seconds));
        // Negative means nobody else has been seen yet; from the first sighting on it counts the
        // seconds since.
        double since_others = -1, step_t = 0;
        int walked = 0;
        // Starting as said when there is no text keeps an empty line from being sent.
        bool said = o.say.empty();
        // Runs the full --seconds from entering, not from the last step, so a long walk needs a
        // matching --seconds. Alone in the world, the bot only stands and reports.
        while (!closed && clock::now() < until) {
            const auto now = clock::now();
            const double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            n.poll(dt);
            if (others && since_others < 0) since_others = 0;
            if (since_others >= 0) since_others += dt;
            step_t += dt;
            // `step_t` runs from entering, so with others known at once the first step on a server
            // goes out after 0.4 seconds, held by the pace, and on a LAN just after 0.3.
            if (since_others > 0.3 && walked < o.walk && step_t >= step_every) {
                // Reset to zero instead of reduced by the interval, so a slow pass is not followed
                // by a burst of steps closer together than the pace allows.
                step_t = 0;
                ++walked;
                ++at.x;
                // The last step is sent as standing still: with --walk 3 the first two say moving
                // and the third does not, so others do not see the bot walk on.
                n.send_pos(at, "right", walked < o.walk);
            }
            if (since_others > 0.3 && !said) {
                said = true;
                n.send_chat(o.say);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    } else {
        // Without a character to play, wait_step serves as a plain polling loop. The state has to
        // be 0 for it to run at all, and its result does not matter here.
        step_state = 0;
        wait_step(o.seconds);  // stay and report
    }
    line(Json{{"event", "end"}, {"refused_messages", n.stats().total()}});
    n.stop();
    // A line closed by the other side gives 1 even when each step asked for had been done.
    return closed ? 1 : 0;
}
