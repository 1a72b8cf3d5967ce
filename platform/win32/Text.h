// The toolkit's texts are UTF-8; Windows' wide functions take UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace vcl {

std::wstring wide(std::string_view text);
std::string narrow(std::wstring_view text);

}  // namespace vcl
