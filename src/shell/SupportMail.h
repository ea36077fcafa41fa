#pragma once
// The support mail: a "mailto:" address with the subject and the technical details escaped, for the
// operating system to hand to the user's mail app.
#include <string>

namespace zv {

// Each UTF-8 byte of `text` as it may stand in the address: letters, digits and - . _ ~ ( ) * as
// they are, a blank as %20, every other byte as % and two lower-case hexadecimal digits.
std::string MyEscapeURL(const std::string& text);
// Whether `address` is one plain mail address (local part @ domain with a dot), nothing that could
// add a header, a second recipient or a line to the mail.
bool IsSupportMailAddress(const std::string& address);
// The support address from the app's settings ("supportMail"); empty when it is missing or not
// one plain address. `report` logs why it is not used.
std::string SupportMailAddress(bool report);
// The whole address to open: the support mail for `address`, with the texts of `language`.
std::string SupportMailURL(const std::string& address, const std::string& language);

}  // namespace zv
