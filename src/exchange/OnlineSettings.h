#pragma once

#include <QString>

// The addresses of the maker's web site, read from the section "Online" of the user's settings
// file each time they are needed.
namespace OnlineSettings {

// "HomePage": the maker's home page, opened by Help > Online and by the about box.
QString homePage();
// "UpdateServer": the update server's scheme, host and optional port, such as
// "https://halvarn.example.com" or "http://127.0.0.1:8080"; the paths of its files are added to
// it. Returned as written; UpdateServer checks it.
QString updateServer();

} // namespace OnlineSettings
