#pragma once
// The program's own string table: every text in a language-neutral (English) copy and a
// Korean copy. A plain load returns the Korean copy when the system locale's language is
// Korean, as the system resource loader does by the user-interface language.

#include <QString>

enum class StringCopy {
    Neutral,
    Korean,
};

// The copy that a plain load returns on this system.
StringCopy SystemStringCopy();

// The text of an id in the chosen copy; empty when the table has no such id.
QString LoadOwnString(int id, StringCopy copy);
// The text of an id in the system's copy.
QString LoadOwnString(int id);
// Whether the table holds the id.
bool OwnStringExists(int id);
