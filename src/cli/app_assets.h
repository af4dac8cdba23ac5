// The app's page (HTML, CSS, JavaScript and licence texts), embedded at
// build time from assets/app by cmake/embed_app.cmake.
#pragma once

#include <cstddef>

struct AppAsset {
    const char *path;  // "/index.html", "/app.js", ...
    const char *type;  // media type for the Content-Type header
    const unsigned char *data;
    size_t size;
};

extern const AppAsset app_assets[];
extern const int app_asset_count;
