#pragma once
// The per-user settings folder ($XDG_CONFIG_HOME/Tavo) and its three files:
//   "tavo.ini"      section [TAVOX]: model, obd, language, the launch counter "ramdom"
//                   (so spelled), and the default Wi-Fi password "wifipassword";
//   "evr.bin"       one little-endian 32-bit value, created with 1 when missing;
//   "external.bin"  one little-endian 32-bit value (the older-family configuration word at
//                   offset 404 of config.bin), created with 0 when missing.
// Every call opens and closes its file; nothing is cached. Nothing here shows a message.

#include <QString>

constexpr int kIniValueCapacity = 80; // the readers' buffer: values are cut to 79 characters

extern const QString kIniSection;      // "TAVOX"
extern const QString kIniFileName;     // "tavo.ini"
extern const QString kEvrFileName;     // "evr.bin"
extern const QString kExternalFileName; // "external.bin"

// The settings folder, created when missing; empty when the system names no configuration
// folder at all.
QString GetSettingsFolder();
// Path of a file in the settings folder; empty when there is no folder.
QString GetSettingsFilePath(const QString& fileName);

// 0 and the key's value ("error" when the key is missing); -1 and an empty value when
// "tavo.ini" does not exist or cannot be opened.
int ReadIniString(const QString& key, QString* out);
// Sets the key in [TAVOX], keeping every other line of the file. 1 when written, 0 when the
// file could not be written (then it is left exactly as it was).
int WriteIniString(const QString& key, const QString& value);

// Advances the "ramdom" launch counter by one, seeding it first when it is missing.
void AdvanceLaunchCounter();
// Writes a random first counter value (1 to 100) and returns it.
int SeedLaunchCounter();

// _wtoi: optional blanks and sign, then digits up to the first other character; 0 when there
// are none.
int TextToInt(const QString& text);

int ReadEvrValue();
bool WriteEvrValue(int value);
int ReadExternalValue();
bool WriteExternalValue(int value);

// The folder of the running program, without a trailing separator.
bool GetModuleDirectory(QString* out);
// The part of modulePath before its last separator ('\' or '/', whichever comes later);
// false (out unchanged) when the path has neither.
bool GetModuleDirectory(const QString& modulePath, QString* out);
