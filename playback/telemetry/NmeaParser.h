#pragma once
// Turns NMEA 0183 sentences, one at a time, into updates of a current GPS sample. Each
// accepted sentence changes only the fields it carries, so the current sample accumulates the
// latest value of every field over a recording. Only the owning reader's Reset starts over.

#include "GpsSample.h"

#include <string>
#include <vector>

class CNmeaParser {
public:
    CNmeaParser() = default;
    // Not virtual: Parse is the class's only virtual operation, and readers are never deleted
    // through a parser pointer.
    ~CNmeaParser() = default;
    CNmeaParser(const CNmeaParser&) = default;
    CNmeaParser& operator=(const CNmeaParser&) = default;

    // One sentence without its line end, e.g. "$GNRMC,...*hh". True when it was one of the
    // parsed kinds (RMC, GGA, GNGSA, GNGNS) and was accepted; otherwise nothing changes. The
    // checksum is not verified: the recorder's text is trusted as it stands.
    virtual bool Parse(const std::string& sentence);

    // Field 0 is the sentence name. Fields that a short sentence lacks read as empty.
    bool ParseRmc(const std::vector<std::string>& fields);
    bool ParseGga(const std::vector<std::string>& fields);
    bool ParseGsa(const std::vector<std::string>& fields);
    bool ParseGns(const std::vector<std::string>& fields);

    GpsSample m_currentSample;
};
