#pragma once

#include <string>

// The address of a page of the maker's website, with the description of the installed product and no blanks.
std::wstring GetWebsiteLink(const std::wstring& page_key);

// Opens and logs the page of a website button.
void OnWebsiteButton(const std::wstring& control_id);
