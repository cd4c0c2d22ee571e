#pragma once
// The first byte of every transport packet and of every message in a TLS stream.
#include <cstdint>

#include "net/datagram_seal.hpp"
#include "net/rpc_codec.hpp"

namespace tavri {

namespace wire {
// Packets.
inline constexpr uint8_t RPC = RpcCodec::WIRE_RPC;          // a plain procedure call (LAN)
inline constexpr uint8_t TLS = 0x02;                        // TLS records (dedicated server)
inline constexpr uint8_t LAN_ID = 0x03;                     // the LAN host tells a client its id
inline constexpr uint8_t SEALED = DatagramSeal::WIRE_SEALED;  // a sealed unreliable call
// Messages inside the TLS stream, besides RPC.
inline constexpr uint8_t LOGIN_REQUEST = 0x20;
inline constexpr uint8_t LOGIN_REPLY = 0x21;
inline constexpr uint8_t LOGIN_DONE = 0x22;  // client: the accepted reply was read
inline constexpr uint8_t ADMITTED = 0x23;    // server: both sides are done; carries the client's id
}  // namespace wire

}  // namespace tavri
