#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"

namespace tavri {

// The dedicated server's flat configuration: the packaged defaults with the
// operator's copy merged over them. Every server part reads its numbers,
// texts and switches through this one object, each with the shipped default
// of its key, so a key missing from both files still behaves as documented.
class ServerConfig {
public:
    struct Entry {
        std::string_view key;
        engine::Json def;
    };

    ServerConfig();
    explicit ServerConfig(engine::Json obj);

    // Operator keys over packaged ones; anything that is not an object adds nothing.
    static ServerConfig merged(const std::optional<engine::Json>& packaged,
                               const std::optional<engine::Json>& operator_copy);
    static ServerConfig from_files(const std::string& packaged_path, const std::string& operator_path);

    // Every key a server part reads, with its default.
    static const std::vector<Entry>& defaults();
    static const engine::Json* default_of(std::string_view key);

    // The key as a real number, or `def` when absent or not a finite number.
    double n(std::string_view key, double def) const;
    // Same with the key's own default (0 for an unknown key).
    double n(std::string_view key) const;
    // Truncated toward zero, saturated.
    int64_t whole(std::string_view key) const;
    std::string text(std::string_view key, std::string_view def) const;
    std::string text(std::string_view key) const;
    bool flag(std::string_view key, bool def) const;
    bool flag(std::string_view key) const;

    const engine::Json& data() const { return obj_; }
    engine::Json& data() { return obj_; }

private:
    engine::Json obj_;
};

}  // namespace tavri
