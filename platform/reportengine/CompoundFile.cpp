/*
 * Lays out a whole compound file in memory from the streams collected by addStream. write() first
 * splits streams by size, then counts sectors, assigns their numbers in the allocation table,
 * links the directory tree and only then emits bytes. The numbers are handed out in the order in
 * which the sectors are later written, so the two halves of write() must change together. Nothing
 * is stored back in the writer, so write() can be called again.
 */
#include "platform/reportengine/CompoundFile.h"

#include "platform/reportengine/ByteWriter.h"

#include <algorithm>
#include <vector>

namespace platform::report {

namespace {

// FreeSect and NoStream share a value but not a place: the first marks allocation table slots, the
// second absent links between directory entries.
constexpr uint32_t FreeSect = 0xFFFFFFFF;
constexpr uint32_t EndOfChain = 0xFFFFFFFE;
constexpr uint32_t FatSect = 0xFFFFFFFD;
constexpr uint32_t DifSect = 0xFFFFFFFC;
constexpr uint32_t NoStream = 0xFFFFFFFF;
constexpr qsizetype SectorSize = 512;
constexpr qsizetype MiniSectorSize = 64;
constexpr qsizetype MiniCutoff = 4096;
constexpr qsizetype IdsPerSector = SectorSize / 4;
constexpr qsizetype HeaderDifat = 109;

// Rounds up: 513 bytes need two sectors of 512, and 0 bytes need none.
qsizetype sectorsFor(qsizetype bytes, qsizetype size) {
    return (bytes + size - 1) / size;
}

// Directory order: shorter names first, then by upper-case code units.
bool nameLess(const QString& a, const QString& b) {
    // Length decides before spelling, so "Z" comes before "AB". Readers search the tree by this
    // order and would miss entries sorted otherwise.
    if (a.size() != b.size()) return a.size() < b.size();
    const QString ua = a.toUpper(), ub = b.toUpper();
    for (qsizetype i = 0; i < ua.size(); ++i)
        if (ua.at(i) != ub.at(i)) return ua.at(i).unicode() < ub.at(i).unicode();
    return false;
}

// The links are indexes into the entry vector, which are also the positions of the entries in the
// written directory. The defaults describe an entry with no neighbours and no data.
struct Entry {
    QString name;
    uint8_t type = 0;  // 2 stream, 5 root
    uint8_t color = 1; // 0 red, 1 black
    uint32_t left = NoStream, right = NoStream, child = NoStream;
    uint32_t start = EndOfChain;
    uint64_t size = 0;
};

// A balanced tree over ids[lo, hi): the deepest level red, every other black, which
// keeps the red-black rules with equal black heights.
uint32_t buildTree(std::vector<Entry>& entries, const std::vector<uint32_t>& ids, qsizetype lo,
                   qsizetype hi, int depth, int maxDepth, bool perfect) {
    if (lo >= hi) return NoStream;
    // The middle id becomes the root of its range. Because ids is sorted, smaller names end up on
    // the left and larger ones on the right. Five ids give a root with two ids on each side.
    const qsizetype mid = (lo + hi) / 2;
    const uint32_t id = ids[size_t(mid)];
    entries[id].left = buildTree(entries, ids, lo, mid, depth + 1, maxDepth, perfect);
    entries[id].right = buildTree(entries, ids, mid + 1, hi, depth + 1, maxDepth, perfect);
    // With five nodes the two at depth 2 are red, so each path still meets two black nodes. With
    // three nodes the last level is full and stays black.
    entries[id].color = (!perfect && depth == maxDepth) ? 0 : 1;
    return id;
}

int treeDepth(qsizetype n) { // depth of the deepest node of a balanced tree of n nodes
    int d = -1;
    // 5 goes to 2, 1 and 0 in three rounds, giving depth 2; no nodes give -1.
    while (n > 0) {
        n /= 2;
        ++d;
    }
    return d;
}

} // namespace

// 31 UTF-16 units and a terminating zero fill the 64-byte name field exactly; longer names are
// cut.
void CompoundFileWriter::addStream(const QString& name, const QByteArray& data) {
    m_streams.append({name.left(31), data});
}

QByteArray CompoundFileWriter::write() const {
    // Directory: the root, then one entry per stream.
    std::vector<Entry> entries(1 + m_streams.size());
    entries[0].name = QStringLiteral("Root Entry");
    entries[0].type = 5;

    // Mini stream for the small streams, regular sectors for the rest.
    QByteArray mini;
    std::vector<uint32_t> miniFat;
    for (qsizetype i = 0; i < m_streams.size(); ++i) {
        const Stream& s = m_streams.at(i);
        Entry& e = entries[size_t(i + 1)];
        e.name = s.name;
        e.type = 2;
        e.size = uint64_t(s.data.size());
        // Large streams get their start later, when sectors are numbered. Empty ones keep
        // EndOfChain and take up no space.
        if (s.data.size() >= MiniCutoff || s.data.isEmpty()) continue;
        const qsizetype n = sectorsFor(s.data.size(), MiniSectorSize);
        e.start = uint32_t(miniFat.size());
        // Each slot names the following one. A first stream of 150 bytes takes three mini sectors
        // with slots 1, 2, EndOfChain, and its data is padded by 42 zeros to 192.
        for (qsizetype k = 0; k < n; ++k)
            miniFat.push_back(k + 1 < n ? uint32_t(miniFat.size() + 1) : EndOfChain);
        mini.append(s.data);
        mini.append(n * MiniSectorSize - s.data.size(), '\0');
    }

    // A directory entry takes 128 bytes, so four fit in a sector.
    const qsizetype dirSectors = sectorsFor(qsizetype(entries.size()), SectorSize / 128);
    const qsizetype miniFatSectors = sectorsFor(qsizetype(miniFat.size()) * 4, SectorSize);
    const qsizetype miniStreamSectors = sectorsFor(mini.size(), SectorSize);
    qsizetype dataSectors = 0;
    for (const Stream& s : m_streams)
        if (s.data.size() >= MiniCutoff) dataSectors += sectorsFor(s.data.size(), SectorSize);
    const qsizetype base = dirSectors + miniFatSectors + miniStreamSectors + dataSectors;

    // The allocation table covers itself and its DIFAT sectors too.
    qsizetype fatSectors = 1, difatSectors = 0;
    // More table sectors mean more sectors to record, so the counts are recomputed until they stop
    // changing. With a base of 128, one table sector gives a total of 129, which needs two; two
    // give 130, which still needs two.
    for (;;) {
        const qsizetype total = base + fatSectors + difatSectors;
        const qsizetype f = sectorsFor(total, IdsPerSector);
        // The header lists the first 109 table sectors. Each DIFAT sector lists 127 more and uses
        // its last slot to link to the next.
        const qsizetype d = f > HeaderDifat ? sectorsFor(f - HeaderDifat, IdsPerSector - 1) : 0;
        if (f == fatSectors && d == difatSectors) break;
        fatSectors = f;
        difatSectors = d;
    }

    // Slots past the last sector in use keep FreeSect.
    std::vector<uint32_t> fat(size_t(fatSectors * IdsPerSector), FreeSect);
    uint32_t next = 0;
    std::vector<uint32_t> fatIds, difatIds;
    for (qsizetype i = 0; i < fatSectors; ++i) {
        fatIds.push_back(next);
        fat[next++] = FatSect;
    }
    for (qsizetype i = 0; i < difatSectors; ++i) {
        difatIds.push_back(next);
        fat[next++] = DifSect;
    }
    // Reserves count consecutive sectors, links them and returns the first. A count of zero
    // reserves nothing and yields EndOfChain.
    auto chain = [&](qsizetype count) -> uint32_t {
        if (count == 0) return EndOfChain;
        const uint32_t first = next;
        for (qsizetype k = 0; k < count; ++k, ++next)
            fat[next] = k + 1 < count ? next + 1 : EndOfChain;
        return first;
    };
    // The order of these calls fixes where each part lies: directory, mini table, mini stream,
    // then the large streams. The writing below follows the same order.
    const uint32_t dirStart = chain(dirSectors);
    const uint32_t miniFatStart = chain(miniFatSectors);
    // The root entry's start and size describe the mini stream, which holds the data of all the
    // small streams.
    entries[0].start = chain(miniStreamSectors);
    entries[0].size = uint64_t(mini.size());
    for (qsizetype i = 0; i < m_streams.size(); ++i)
        if (m_streams.at(i).data.size() >= MiniCutoff)
            entries[size_t(i + 1)].start =
                chain(sectorsFor(m_streams.at(i).data.size(), SectorSize));

    std::vector<uint32_t> children;
    for (uint32_t id = 1; id < entries.size(); ++id)
        children.push_back(id);
    std::sort(children.begin(), children.end(),
              [&](uint32_t a, uint32_t b) { return nameLess(entries[a].name, entries[b].name); });
    const qsizetype n = qsizetype(children.size());
    // True when n + 1 is a power of two, that is, when every level of the tree is full.
    const bool perfect = ((n + 1) & n) == 0;
    entries[0].child = buildTree(entries, children, 0, n, 0, treeDepth(n), perfect);

    QByteArray out;
    // Sector numbers leave out the header, hence the extra one.
    out.reserve((1 + next) * SectorSize);
    ByteWriter w(out);

    // Header.
    w.bytes(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    w.zeros(16);
    w.u16(0x003E);
    w.u16(0x0003);
    w.u16(0xFFFE);
    w.u16(9);
    w.u16(6);
    w.zeros(6);
    w.u32(0);
    w.u32(uint32_t(fatSectors));
    w.u32(dirStart);
    w.u32(0);
    w.u32(uint32_t(MiniCutoff));
    w.u32(miniFatSectors ? miniFatStart : EndOfChain);
    w.u32(uint32_t(miniFatSectors));
    w.u32(difatSectors ? difatIds.front() : EndOfChain);
    w.u32(uint32_t(difatSectors));
    // The fields above take 76 bytes; these 109 ids of four bytes complete the 512-byte header.
    for (qsizetype i = 0; i < HeaderDifat; ++i)
        w.u32(i < fatSectors ? fatIds[size_t(i)] : FreeSect);

    for (uint32_t v : fat)
        w.u32(v);
    for (qsizetype d = 0; d < difatSectors; ++d) {
        for (qsizetype k = 0; k < IdsPerSector - 1; ++k) {
            // Continues where the header's list ends: the second DIFAT sector starts at table
            // sector 109 + 127 = 236.
            const qsizetype f = HeaderDifat + d * (IdsPerSector - 1) + k;
            w.u32(f < fatSectors ? fatIds[size_t(f)] : FreeSect);
        }
        w.u32(d + 1 < difatSectors ? difatIds[size_t(d + 1)] : EndOfChain);
    }

    for (qsizetype i = 0; i < dirSectors * (SectorSize / 128); ++i) {
        // The last directory sector is filled up with blank entries, also of 128 bytes, whose
        // links must read NoStream because 0 would point at the root.
        if (i >= qsizetype(entries.size())) {
            w.zeros(68);
            w.u32(NoStream);
            w.u32(NoStream);
            w.u32(NoStream);
            w.zeros(48);
            continue;
        }
        const Entry& e = entries[size_t(i)];
        const qsizetype at = w.size();
        w.utf16(e.name);
        w.zeros(64 - (w.size() - at));
        // The stored length is in bytes and counts the terminating zero: "Root Entry" gives 22.
        w.u16(uint16_t((e.name.size() + 1) * 2));
        w.u8(e.type);
        w.u8(e.color);
        w.u32(e.left);
        w.u32(e.right);
        w.u32(e.child);
        w.zeros(16 + 4 + 8 + 8); // class id, state bits, creation and change times
        w.u32(e.start);
        w.u64(e.size);
    }

    for (uint32_t v : miniFat)
        w.u32(v);
    w.zeros(miniFatSectors * SectorSize - qsizetype(miniFat.size()) * 4);
    w.bytes(mini);
    w.zeros(miniStreamSectors * SectorSize - mini.size());
    for (const Stream& s : m_streams) {
        if (s.data.size() < MiniCutoff) continue;
        w.bytes(s.data);
        w.zeros(sectorsFor(s.data.size(), SectorSize) * SectorSize - s.data.size());
    }
    return out;
}

} // namespace platform::report
