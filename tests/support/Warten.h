// Waiting in tests for what another thread or process does.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Runs `bedingung` until it holds; the bound only catches a hang, it is no timing assertion.
inline bool wartenBis(const std::function<bool()>& bedingung, std::chrono::seconds grenze = std::chrono::seconds(30)) {
    const auto ende = std::chrono::steady_clock::now() + grenze;
    while (!bedingung()) {
        if (std::chrono::steady_clock::now() > ende) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace testsupport
