#pragma once

#include <string>
#include <string_view>

// The e-mail addresses under which the user works with Office and its rights management: the sign-in names of that
// Office version separated by "|", else one address from the rights-management client, else nothing. With a filter,
// such as "@example.com", only addresses that hold it after their first character count; case is ignored.
std::wstring GetOfficeRMSUserEmails(int office_version, std::wstring_view filter = {});
