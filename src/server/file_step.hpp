#pragma once

#include <string>
#include <vector>

namespace tavri {

// What one step of the server does to its files, in order: whole texts that replace
// files and files that move to a new name. CommitJournal carries it out all or nothing.
// The name tells steps apart in the console and to the crash test ("market.buy").
class FileStep {
public:
    struct Op {
        bool move = false;
        std::string path;  // the file written, or the one moved
        std::string data;  // its new text, or where it moves
    };

    explicit FileStep(std::string name) : name_(std::move(name)) {}

    void write(std::string path, std::string text) { ops_.push_back({false, std::move(path), std::move(text)}); }
    void move(std::string from, std::string to) { ops_.push_back({true, std::move(from), std::move(to)}); }

    const std::string& name() const { return name_; }
    const std::vector<Op>& ops() const { return ops_; }

private:
    std::string name_;
    std::vector<Op> ops_;
};

}  // namespace tavri
