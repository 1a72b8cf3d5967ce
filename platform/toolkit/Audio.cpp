// What both back ends' sound input does alike: finding a device by the name the user gave.
#include "platform/toolkit/Audio.h"

#include <algorithm>

namespace vcl {

namespace {
char klein(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool gleich(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return klein(x) == klein(y); });
}
}  // namespace

int FindAudioDevice(const std::vector<TAudioDevice>& devices, std::string_view wanted) {
    if (wanted.empty()) return -1;
    // Names first: a description may repeat another device's name, a name is unique.
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (gleich(devices[i].name, wanted)) return static_cast<int>(i);
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (gleich(devices[i].description, wanted)) return static_cast<int>(i);
    return -1;
}

}  // namespace vcl
