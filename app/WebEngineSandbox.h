#pragma once
// The web engine that draws the map refuses to start as root while its sandbox is on, and
// takes the whole program down with it. Started as root (as a fresh machine's setup often
// is), the program turns the sandbox off for itself, unless the user has chosen a sandbox
// setting of their own, and says so on stderr.

// Call before the application object. Sets QTWEBENGINE_DISABLE_SANDBOX=1 when
// effectiveUserId is 0 and neither that variable is set nor QTWEBENGINE_CHROMIUM_FLAGS
// holds --no-sandbox; true when it did.
bool AllowWebEngineAsRoot(unsigned effectiveUserId);
