#pragma once
// The app's store page address, from the app's settings ("storePage" in config.json).
#include <string>

namespace zv {

// The address when it is a plain https:// address of printable characters without
// spaces; empty otherwise, so that nothing else is ever handed to the operating system to open.
std::string StorePageAddress();
// Whether `address` is such an address.
bool IsStorePageAddress(const std::string& address);

}  // namespace zv
