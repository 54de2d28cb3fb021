#pragma once

#include <string>
#include <vector>

namespace drawpdf::test {

// The passwords to open an encrypted file with. Poppler checks each kind only against its own entry, so
// say which one you hold: {.user = "u"} or {.owner = "o"}.
struct Password {
    // The "= {}" lets {.user = "u"} leave the other out without a -Wextra warning.
    std::string user = {};
    std::string owner = {};

    bool empty() const noexcept { return user.empty() && owner.empty(); }
    // qpdf and MuPDF take one password and try it both ways; the owner password opens more.
    const std::string& either() const noexcept { return owner.empty() ? user : owner; }
};

// Appends the password arguments each reader takes.
inline void addQpdfPassword(std::vector<std::string>& command, const Password& password)
{
    if (!password.empty())
        command.push_back("--password=" + password.either());
}

inline void addPopplerPassword(std::vector<std::string>& command, const Password& password)
{
    if (!password.owner.empty())
        command.insert(command.end(), {"-opw", password.owner});
    if (!password.user.empty())
        command.insert(command.end(), {"-upw", password.user});
}

inline void addMupdfPassword(std::vector<std::string>& command, const Password& password)
{
    if (!password.empty())
        command.insert(command.end(), {"-p", password.either()});
}

} // namespace drawpdf::test
