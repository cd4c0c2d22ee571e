/*
 * Keeps each record's MessagePack bytes by id and brings them up to date only when of() asks. A
 * changed record is packed whole, noting where two of its values lie; a moved one has just those
 * two replaced, or is packed whole if that fails. The record is not compared with its bytes, so a
 * change nobody reports stays unseen.
 */
#include "net/packed_records.hpp"

#include <utility>

#include "net/msgpack_pack.hpp"

namespace tavri {

std::string_view PackedRecords::of(int id, const Json& record) {
    Packed& p = packed_[id];
    if (p.state == State::moved && !repack_place(p, record)) p.state = State::stale;
    if (p.state == State::stale) pack(p, record);
    p.state = State::fresh;
    return p.bytes;
}

void PackedRecords::changed(int id) {
    if (const auto it = packed_.find(id); it != packed_.end()) it->second.state = State::stale;
}

void PackedRecords::moved(int id) {
    // A stale entry stays stale, since replacing two values would miss its other changes.
    if (const auto it = packed_.find(id); it != packed_.end() && it->second.state == State::fresh)
        it->second.state = State::moved;
}

void PackedRecords::pack(Packed& p, const Json& record) {
    // The buffer is kept: records are packed again and again.
    p.bytes.clear();
    // Cleared so that a record now lacking either key cannot keep a span into the old bytes.
    p.tile = p.dir = {};
    p.keys = 0;
    if (!record.is_object()) {
        Json::to_msgpack(record, p.bytes);
        return;
    }
    // Key by key, as the whole object packs, to learn where the two values lie.
    const auto& entries = record.get_ref<const Json::object_t&>();
    p.keys = entries.size();
    MsgpackPack::put_map_head(p.bytes, entries.size());
    for (const auto& [key, value] : entries) {
        MsgpackPack::put_str(p.bytes, key);
        const size_t at = p.bytes.size();
        Json::to_msgpack(value, p.bytes);
        if (key == "tile" || key == "dir") (key == "tile" ? p.tile : p.dir) = {at, p.bytes.size() - at, true};
    }
}

bool PackedRecords::repack_place(Packed& p, const Json& record) {
    // Only the number of keys is compared, hence moved() is for records whose keys stayed the
    // same.
    if (!record.is_object() || record.size() != p.keys || !p.tile.found || !p.dir.found) return false;
    const auto tile = record.find("tile"), dir = record.find("dir");
    if (tile == record.end() || dir == record.end()) return false;
    // The two spans in the order they lie, each with its new value.
    std::pair<Span*, const Json*> first{&p.tile, &*tile}, second{&p.dir, &*dir};
    if (second.first->at < first.first->at) std::swap(first, second);
    std::string& out = scratch_;
    out.assign(p.bytes, 0, first.first->at);
    for (auto [span, value] : {first, second}) {
        // Read before the span is overwritten, as it points into the old bytes. If a 3-byte value
        // at 20 becomes 5 bytes, a second value at 40 ends up at 42.
        const size_t from = span->at + span->size;
        const size_t at = out.size();
        Json::to_msgpack(*value, out);
        *span = {at, out.size() - at, true};
        if (span == first.first) out.append(p.bytes, from, second.first->at - from);
        else out.append(p.bytes, from, std::string::npos);
    }
    p.bytes.swap(out);
    return true;
}

}  // namespace tavri
