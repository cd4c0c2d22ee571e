// The pieces under the transport: MessagePack checks, procedure encoding,
// stream framing and sealed datagrams.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "net/datagram_seal.hpp"
#include "net/msgpack_check.hpp"
#include "net/rpc_catalogue.hpp"
#include "net/rpc_codec.hpp"
#include "net/stream_framer.hpp"

namespace tavri {
namespace {

using Json = engine::Json;
using R = MsgpackCheck::Result;

// Taking ints lets a table write values above 127 without a cast, and pushing them one by one
// keeps zero bytes that a C string would end at.
std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s.push_back(static_cast<char>(c));
    return s;
}

// 0x91 opens an array of one element, so each byte goes one level deeper, and the closing 0x00 is
// the integer zero. A depth of 2 gives 91 91 00.
std::string nested_arrays(size_t depth) {
    std::string s(depth, '\x91');
    s.push_back('\x00');
    return s;
}

// An input has to be exactly one value: no bytes at all and a second value after the first are
// both malformed.
TEST(MsgpackCheck, AcceptsWhatTheGameSendsAndRefusesTheRest) {
    struct Case {
        const char* what;
        std::string in;
        R want;
    };
    // The claimed lengths are far beyond the input: 0xdd announces 2147483647 elements with one
    // byte following, 0xdb a text of 4096 bytes with one present. Among the texts, c0 af is a
    // two-byte form of a slash, ed a0 80 encodes the surrogate U+D800, and e2 82 is the euro sign
    // without its last byte. With a limit of 32, 32 arrays pass and 33 do not.
    const Case cases[] = {
        {"empty", "", R::malformed},
        {"fixint", bytes({0x05}), R::ok},
        {"two values", bytes({0x05, 0x06}), R::malformed},
        {"map with text key", bytes({0x81, 0xa1, 'k', 0xc3}), R::ok},
        {"map with number key", bytes({0x81, 0x01, 0xc3}), R::malformed},
        {"array claims more than the input", bytes({0xdd, 0x7f, 0xff, 0xff, 0xff, 0x00}), R::malformed},
        {"string claims more than the input", bytes({0xdb, 0x00, 0x00, 0x10, 0x00, 'a'}), R::malformed},
        {"double NaN", bytes({0xcb, 0x7f, 0xf8, 0, 0, 0, 0, 0, 0}), R::non_finite},
        {"double infinity", bytes({0xcb, 0x7f, 0xf0, 0, 0, 0, 0, 0, 0}), R::non_finite},
        {"float NaN", bytes({0xca, 0x7f, 0xc0, 0, 0}), R::non_finite},
        {"double one", bytes({0xcb, 0x3f, 0xf0, 0, 0, 0, 0, 0, 0}), R::ok},
        {"cut double", bytes({0xcb, 0x3f, 0xf0}), R::malformed},
        {"binary", bytes({0xc4, 0x01, 0x00}), R::malformed},
        {"extension", bytes({0xd4, 0x01, 0x00}), R::malformed},
        {"never used", bytes({0xc1}), R::malformed},
        {"overlong UTF-8", bytes({0xa2, 0xc0, 0xaf}), R::bad_utf8},
        {"surrogate", bytes({0xa3, 0xed, 0xa0, 0x80}), R::bad_utf8},
        {"cut sequence", bytes({0xa2, 0xe2, 0x82}), R::bad_utf8},
        {"valid UTF-8", std::string("\xa3\xe2\x82\xac", 4), R::ok},
        {"depth at the limit", nested_arrays(32), R::ok},
        {"one too deep", nested_arrays(33), R::too_deep},
        {"an empty array does not nest", std::string(31, '\x91') + "\x90", R::ok},
    };
    for (const Case& c : cases) EXPECT_EQ(MsgpackCheck::check(c.in, 32), c.want) << c.what;
}

TEST(RpcCatalogue, NamesAreUniqueAndCarryTheirDirection) {
    std::set<std::string_view> names;
    for (const RpcProcedure& p : RpcCatalogue::all()) {
        EXPECT_TRUE(names.insert(p.name).second) << p.name;
        // Lookup by name and by index must give the very object in the table, not an equal copy,
        // because procedures are compared by address.
        EXPECT_EQ(RpcCatalogue::find(p.name), &p);
        EXPECT_EQ(RpcCatalogue::at(p.index), &p);
        // The prefix and the direction must agree both ways: a procedure to the authority has to
        // start with `_srv_`, and no other may.
        EXPECT_EQ(p.name.starts_with("_srv_"), p.dir == RpcDir::to_authority) << p.name;
    }
    struct Unreliable {
        const char* name;
        bool unreliable;
    };
    for (const Unreliable& u : {Unreliable{"_srv_pstat", true}, Unreliable{"_cl_pstat", true},
                                Unreliable{"_cl_mon_move", true}, Unreliable{"_srv_pos", false},
                                Unreliable{"_cl_batch", false}})
        EXPECT_EQ(RpcCatalogue::find(u.name)->delivery == RpcDelivery::unreliable_ordered, u.unreliable) << u.name;
    EXPECT_EQ(RpcCatalogue::find("_srv_nothing"), nullptr);
    // The index one past the last row is the nearest wrong one and gives null, just like an
    // unknown name.
    EXPECT_EQ(RpcCatalogue::at(RpcCatalogue::size()), nullptr);
}

TEST(RpcCodec, RoundTripsAndRefusesWhatDoesNotMatch) {
    const RpcProcedure& pos = *RpcCatalogue::find("_srv_pos");
    const Json args = Json::array({Json::array({12, -3}), "left", true});
    const std::string msg = RpcCodec::encode(pos, args);
    ASSERT_FALSE(msg.empty());
    // The second argument is the largest message accepted, in bytes.
    RpcCodec::Decoded d = RpcCodec::decode(msg, 1024);
    ASSERT_EQ(d.status, RpcCodec::Status::ok);
    EXPECT_EQ(d.proc, &pos);
    EXPECT_EQ(d.args, args);

    struct Case {
        const char* what;
        const char* proc;
        Json args;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each row breaks one rule, and `encode` answers a refusal with an empty string, so nothing
    // half-built can be sent. The NaN inside a list inside a record shows that values are checked
    // all the way down, and 1 << 40 that a tile's coordinates must fit 32 bits.
    const Case refused[] = {
        {"too few", "_srv_pos", Json::array({Json::array({1, 2}), "up"})},
        {"too many", "_srv_attack", Json::array({1})},
        {"text for flag", "_srv_pos", Json::array({Json::array({1, 2}), "up", "yes"})},
        {"tile of three", "_srv_pos", Json::array({Json::array({1, 2, 3}), "up", true})},
        {"tile beyond 32 bits", "_cl_correct", Json::array({Json::array({int64_t{1} << 40, 2})})},
        {"real for whole number", "_srv_potion", Json::array({1.5})},
        {"NaN number", "_srv_pstat", Json::array({nan, 1, 2, 3})},
        {"NaN deep in a record", "_srv_info", Json::array({Json{{"a", Json::array({nan})}}})},
        {"list for record", "_srv_info", Json::array({Json::array()})},
        {"packed list with text", "_cl_batch", Json::array({Json::array({"x"}), Json::array(), Json::array(), Json::array()})},
        {"not an array", "_srv_chat", Json("hi")},
    };
    for (const Case& c : refused) EXPECT_TRUE(RpcCodec::encode(*RpcCatalogue::find(c.proc), c.args).empty()) << c.what;

    // Whole numbers pass where numbers are asked for.
    EXPECT_FALSE(RpcCodec::encode(*RpcCatalogue::find("_srv_pstat"), Json::array({1, 2.5, 3, 4})).empty());
}

// `encode_id_record` skips building the argument list, so it has to match the general `encode`
// byte for byte and refuse the same bad values. A change to how one of them packs must be made in
// the other.
TEST(RpcCodec, AnIdAndARecordPackStraightToTheBytesOfTheirList) {
    const RpcProcedure& upsert = *RpcCatalogue::find("_cl_upsert");
    struct Case {
        const char* what;
        int64_t id;
        Json record;
    };
    // The ids cross the widths of a MessagePack integer: 1 takes a single byte, 70000 is past 16
    // bits, -200 is below what 8 bits hold, and 1 << 33 needs 64. The wrong width would still
    // decode to the same number but differ in bytes.
    const Case cases[] = {
        {"empty record", 1, Json::object()},
        {"peer record", 70000, Json{{"name", "Bot7"}, {"level", 12}, {"tile", Json::array({-3, 400})}, {"dir", "left"},
                                    {"pvp", false}, {"look", Json{{"hair", 3}, {"tint", 0.25}}}}},
        {"negative and wide ids", -200, Json{{"x", int64_t{1} << 40}}},
        {"id past 16 bits", int64_t{1} << 33, Json{{"name", "\u00e9l\u00e8ve"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RpcCodec::encode_id_record(upsert, c.id, c.record), RpcCodec::encode(upsert, Json::array({c.id, c.record})))
            << c.what;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(RpcCodec::encode_id_record(upsert, 1, Json{{"hp", nan}}).empty()) << "NaN in the record";
    EXPECT_TRUE(RpcCodec::encode_id_record(upsert, 1, Json::array()).empty()) << "list for record";
    // The shortcut fits only a procedure that takes an id and a record, and `_srv_pos` takes a
    // tile, a text and a flag.
    EXPECT_TRUE(RpcCodec::encode_id_record(*RpcCatalogue::find("_srv_pos"), 1, Json::object()).empty()) << "other arguments";
}

TEST(RpcCodec, ARosterPacksStraightFromItsRecordsToTheBytesOfTheBuiltOne) {
    const RpcProcedure& roster = *RpcCatalogue::find("_cl_roster");
    std::vector<Json> records;
    for (int i = 0; i < 20; ++i)
        records.push_back(Json{{"name", "Bot" + std::to_string(i)}, {"level", i}, {"tile", Json::array({i, -i})}, {"dir", "up"}});
    // No players, a few, and more than a short map head holds; ids out of order stay in it.
    for (const size_t n : {size_t{0}, size_t{2}, size_t{20}}) {
        // Holds pointers into `records`, which must not grow from here on, since a reallocation
        // would leave them dangling.
        std::vector<std::pair<int, const Json*>> given;
        Json built = Json::object();
        // Appending to the underlying object keeps the entries in the order given, which the
        // comparison of bytes depends on.
        auto& entries = built.get_ref<Json::object_t&>();
        for (size_t i = 0; i < n; ++i) {
            // Even and odd places take ids from different ranges: 0, 1001, 140000, 1003 and so on.
            // A packer that sorted by id would give other bytes.
            const int id = i % 2 ? static_cast<int>(1000 + i) : static_cast<int>(i * 70000);
            given.emplace_back(id, &records[i]);
            // Map keys are text on the wire, so the id becomes its decimal digits.
            entries.emplace_back(std::to_string(id), records[i]);
        }
        EXPECT_EQ(RpcCodec::encode_keyed_records(roster, given), RpcCodec::encode(roster, Json::array({built}))) << n;
    }
    // One bad record refuses the whole roster, even though the record before it is good.
    const Json bad{{"hp", std::numeric_limits<double>::quiet_NaN()}};
    const std::vector<std::pair<int, const Json*>> with_nan = {{1, &records[0]}, {2, &bad}};
    EXPECT_TRUE(RpcCodec::encode_keyed_records(roster, with_nan).empty()) << "NaN in a record";
    EXPECT_TRUE(RpcCodec::encode_keyed_records(*RpcCatalogue::find("_cl_upsert"), {}).empty()) << "other arguments";
}

TEST(RpcCodec, DecodeSortsFaults) {
    const RpcProcedure& chat = *RpcCatalogue::find("_srv_chat");
    // A message is one kind byte, one byte with the procedure's index, then the arguments as
    // MessagePack. The index is read from the catalogue, so reordering the table does not break
    // these rows.
    const std::string id(1, static_cast<char>(chat.index));
    struct Case {
        const char* what;
        std::string msg;
        RpcCodec::Status want;
    };
    // With a limit of 64, the five good bytes and 100 spaces make 105 and are too large. Broken
    // MessagePack, such as a trailing byte or bad UTF-8, counts as malformed, while a valid value
    // of the wrong type gives `bad_args`.
    const Case cases[] = {
        {"ok", "\x01" + id + bytes({0x91, 0xa1, 'x'}), RpcCodec::Status::ok},
        {"over the limit", "\x01" + id + bytes({0x91, 0xa1, 'x'}) + std::string(100, ' '), RpcCodec::Status::too_large},
        {"wrong kind", "\x02" + id + bytes({0x90}), RpcCodec::Status::malformed},
        {"too short", "\x01" + id, RpcCodec::Status::malformed},
        {"unknown id", bytes({0x01, 0xfa, 0x90}), RpcCodec::Status::unknown},
        {"args not an array", "\x01" + id + bytes({0xa1, 'x'}), RpcCodec::Status::bad_args},
        {"number for text", "\x01" + id + bytes({0x91, 0x05}), RpcCodec::Status::bad_args},
        {"trailing byte", "\x01" + id + bytes({0x91, 0xa1, 'x', 0x00}), RpcCodec::Status::malformed},
        {"bad UTF-8", "\x01" + id + bytes({0x91, 0xa1, 0xff}), RpcCodec::Status::malformed},
    };
    for (const Case& c : cases) EXPECT_EQ(RpcCodec::decode(c.msg, 64).status, c.want) << c.what;
}

TEST(StreamFramer, SplitsJoinsAndSkipsOversizedMessages) {
    const std::string stream = StreamFramer::wrap("one") + StreamFramer::wrap(std::string(20, 'B')) +
                               StreamFramer::wrap("") + StreamFramer::wrap("two");
    // Whatever the pieces the stream arrives in, the same messages come out.
    for (size_t piece : {size_t{1}, size_t{3}, size_t{7}, stream.size()}) {
        // The limit is 10 bytes, so the message of 20 is reported as too large and its bytes are
        // passed over without losing the place in the stream.
        StreamFramer f(10);
        std::vector<std::string> got;
        int too_large = 0;
        for (size_t at = 0; at < stream.size(); at += piece) {
            f.feed(std::string_view(stream).substr(at, piece));
            std::string m;
            // One piece can complete several messages or none, so the framer is drained after each
            // feed until it has nothing whole left.
            for (StreamFramer::Next n; (n = f.next(m)) != StreamFramer::Next::none;) {
                if (n == StreamFramer::Next::message) got.push_back(m);
                else ++too_large;
            }
        }
        // The empty message comes out as a message of its own and is not mistaken for "nothing
        // yet".
        EXPECT_EQ(got, (std::vector<std::string>{"one", "", "two"})) << piece;
        EXPECT_EQ(too_large, 1) << piece;
    }
}

TEST(DatagramSeal, OpensOnlyFreshUntouchedDatagramsOfThePeer) {
    unsigned char material[DatagramSeal::MATERIAL];
    // Fixed bytes 1, 8, 15 and so on, so both ends start from the same material and each run is
    // alike.
    for (size_t i = 0; i < sizeof material; ++i) material[i] = static_cast<unsigned char>(i * 7 + 1);
    // Both ends share the material, and the flag tells them which side they are. Two ends with the
    // same flag could not open each other's datagrams.
    DatagramSeal client(material, false), server(material, true);

    // Both are sealed before either is opened, so opening `b` first makes `a` a late arrival.
    const std::string a = client.seal("first"), b = client.seal("second");
    EXPECT_EQ(a.find("first"), std::string::npos);
    EXPECT_EQ(server.open(b), std::optional<std::string>("second"));
    EXPECT_EQ(server.open(a), std::nullopt);  // older than one already delivered
    EXPECT_EQ(server.open(b), std::nullopt);  // replay
    std::string c = client.seal("third");
    // One flipped bit in the last byte is enough for the whole datagram to be refused.
    c[c.size() - 1] ^= 1;
    EXPECT_EQ(server.open(c), std::nullopt);  // tampered
    EXPECT_EQ(client.open(client.seal("own")), std::nullopt);  // one's own direction never opens
    // The refusals before it have not disturbed the server's state, as the next fresh datagram
    // still opens.
    EXPECT_EQ(server.open(client.seal("fourth")), std::optional<std::string>("fourth"));
    EXPECT_EQ(client.open(server.seal("back")), std::optional<std::string>("back"));
    // Six bytes that were never sealed give an empty result like the other refusals, not an
    // exception.
    EXPECT_EQ(server.open("\x11short"), std::nullopt);
}

}  // namespace
}  // namespace tavri
