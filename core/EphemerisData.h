#pragma once
// Which bodies the ephemeris data folders hold data for.
//
// The library keeps no memory of a data file it could not find: it looks for it again on
// every call, in every folder of its path and under two names, for the ecliptic and the
// equatorial call alike. For the bodies that need a file of their own (the asteroids and
// the far bodies), whether the folders hold one is found once and kept, and found again
// when the path list changes or the contents of one of its folders change (seen from the
// modification times of the folders and of the library's asteroid subfolders, looked at no
// more often than the interval given). The planets, the Moon, the nodes and Lilith need no
// file of their own: the library computes them from its built-in theory where files lack.

#include <QByteArray>
#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// The bodies whose data file may be missing, and the file each one is looked for in.
struct tBodyDataFile
{
    int Code;
    const char *File;      // the name the library looks for (its short-range form)
    const char *SubFolder; // the library's asteroid subfolder for the body, or nullptr
};
inline constexpr std::array<tBodyDataFile, 7> BodyDataFiles = {{
    {15, "seas_18.se1", nullptr},     // Chiron
    {16, "seas_18.se1", nullptr},     // Pholus
    {17, "seas_18.se1", nullptr},     // Ceres
    {17066, "se07066s.se1", "ast7"},  // Nessus
    {18405, "se08405s.se1", "ast8"},  // Asbolus
    {60000, "se50000s.se1", "ast50"}, // Quaoar
    {100377, "se90377s.se1", "ast90"} // Sedna
}};

class tBodyDataIndex
{
public:
    // probe(code): the library computes the body from the folders of the path list now in
    // force on the calling thread.
    using tProbe = std::function<bool(int code)>;
    tBodyDataIndex(tProbe probe, std::chrono::milliseconds recheckAfter);

    // True when the body can be computed from the folders of pathList (a ':'-separated
    // list); always true for a body without a file of its own.
    bool HasData(int code, const QByteArray &pathList);
    // The folders are looked at again at the next question, whatever the interval.
    void Recheck();
    // How often the probe has run (for tests).
    int Probes() const { return FProbes; }

private:
    std::vector<std::int64_t> Stamp(const QByteArray &pathList) const;

    tProbe FProbe;
    std::chrono::milliseconds FRecheckAfter;
    std::mutex FMutex;
    bool FKnown = false;
    bool FForce = false; // look at the folders at the next question
    QByteArray FPath;
    std::vector<std::int64_t> FStamp;
    std::chrono::steady_clock::time_point FLookedAt;
    std::array<bool, BodyDataFiles.size()> FHas{};
    int FProbes = 0;
};

// The index of the program's data path (Ephemeris.h), asked by every ephemeris wrapper.
// True for a body the library can compute from the folders in force.
bool BodyHasData(int code);
// The file a body without data needs in the ephemeris folder; "" for a body with data.
QString MissingDataFile(int code);
