/*
 * Reads digest logs back from a temporary folder into maps keyed by step, then compares two of
 * them. A test names its log through env(), lets the program write it, and calls read() before the
 * Folder is destroyed.
 */
#include "tests/support/digest_logs.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace digest_logs {

Folder::Folder() {
    char pattern[] = "/tmp/duel-digest-logs-XXXXXX";
    // mkdtemp fills in the X's within pattern itself and returns null on failure, which leaves
    // path_ empty.
    const char* made = mkdtemp(pattern);
    path_ = made ? made : "";
}

Folder::~Folder() {
    if (!path_.empty()) {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

std::string Folder::env(const std::string& name) const {
    return "DUEL_TEST_DIGEST_LOG=" + path_ + "/" + name;
}

Log Folder::read(const std::string& name) const {
    Log log;
    std::ifstream in(path_ + "/" + name);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        uint32_t step = 0;
        std::string digest;
        int64_t ms = 0;
        // Lines without all three fields are skipped, a repeated step keeps its last entry, and
        // the digest is hexadecimal: "ff" becomes 255.
        if (fields >> step >> digest >> ms)
            log[step] = {std::strtoull(digest.c_str(), nullptr, 16), ms};
    }
    return log;
}

Comparison compare(const Log& reference, const Log& log, uint32_t first, uint32_t last) {
    Comparison result;
    for (uint32_t step = first; step <= last; ++step) {
        auto mine = log.find(step);
        if (mine == log.end()) {
            result.missing += 1;
            continue;
        }
        auto theirs = reference.find(step);
        // A step the reference lacks is neither common nor missing.
        if (theirs == reference.end())
            continue;
        result.common += 1;
        result.differing += mine->second.digest != theirs->second.digest ? 1 : 0;
    }
    return result;
}

int64_t medianDelayMs(const Log& reference, const Log& log, uint32_t first) {
    std::vector<int64_t> delays;
    for (auto i = log.lower_bound(first); i != log.end(); ++i)
        if (auto theirs = reference.find(i->first); theirs != reference.end())
            delays.push_back(i->second.ms - theirs->second.ms);
    if (delays.empty())
        return 0;
    // Only the middle element needs its sorted place. An even count takes the upper middle: 1, 2,
    // 5, 9 gives 5.
    std::nth_element(delays.begin(), delays.begin() + delays.size() / 2, delays.end());
    return delays[delays.size() / 2];
}

} // namespace digest_logs
