#pragma once

// The major version of the installed Internet Explorer, or 0.
int GetInternetExplorerVersion();
