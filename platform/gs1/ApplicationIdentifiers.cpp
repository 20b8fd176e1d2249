#include "platform/gs1/ApplicationIdentifiers.h"

#include <cstring>

namespace platform::gs1 {

namespace {

constexpr Content N = Content::Numeric;
constexpr Content X = Content::Alphanumeric;
constexpr Content D = Content::Date;

const Identifier kIdentifiers[] = {
    {"00", 18, 18, N, true},    // SSCC
    {"01", 14, 14, N, true},    // GTIN
    {"02", 14, 14, N, true},    // GTIN of the contained items
    {"10", 1, 20, X, false},    // batch or lot
    {"11", 6, 6, D, false},     // production date
    {"12", 6, 6, D, false},     // due date
    {"13", 6, 6, D, false},     // packaging date
    {"15", 6, 6, D, false},     // best before
    {"16", 6, 6, D, false},     // sell by
    {"17", 6, 6, D, false},     // expiry
    {"20", 2, 2, N, false},     // variant
    {"21", 1, 20, X, false},    // serial number
    {"22", 1, 20, X, false},    // consumer product variant
    {"235", 1, 28, X, false},   // third-party serial
    {"240", 1, 30, X, false},   // additional product id
    {"241", 1, 30, X, false},   // customer part number
    {"242", 1, 6, N, false},    // made-to-order variant
    {"250", 1, 30, X, false},   // secondary serial
    {"251", 1, 30, X, false},   // reference to source
    {"253", 13, 30, X, false},  // document type id
    {"254", 1, 20, X, false},   // GLN extension
    {"30", 1, 8, N, false},     // variable count
    {"310n", 6, 6, N, false},   // net weight, kg
    {"311n", 6, 6, N, false},   // length, m
    {"312n", 6, 6, N, false},   // width, m
    {"313n", 6, 6, N, false},   // depth, m
    {"314n", 6, 6, N, false},   // area, m2
    {"315n", 6, 6, N, false},   // net volume, l
    {"316n", 6, 6, N, false},   // net volume, m3
    {"37", 1, 8, N, false},     // count of contained items
    {"400", 1, 30, X, false},   // order number
    {"410", 13, 13, N, true},   // ship to
    {"411", 13, 13, N, true},   // bill to
    {"412", 13, 13, N, true},   // purchased from
    {"413", 13, 13, N, true},   // ship for
    {"414", 13, 13, N, true},   // physical location
    {"422", 3, 3, N, false},    // country of origin
    {"7003", 10, 10, N, false}, // expiry date and time
    {"7004", 1, 4, N, false},   // active potency
    {"710", 1, 20, X, false},   // national healthcare reimbursement numbers
    {"711", 1, 20, X, false},   {"712", 1, 20, X, false}, {"713", 1, 20, X, false},
    {"714", 1, 20, X, false},   {"715", 1, 20, X, false}, {"8200", 1, 70, X, false}, // product URL
    {"90", 1, 30, X, false}, // agreed between partners
    {"91", 1, 90, X, false}, // company internal
    {"92", 1, 90, X, false},    {"93", 1, 90, X, false},  {"94", 1, 90, X, false},
    {"95", 1, 90, X, false},    {"96", 1, 90, X, false},  {"97", 1, 90, X, false},
    {"98", 1, 90, X, false},    {"99", 1, 90, X, false},
};

bool matches(const Identifier& id, QStringView text) {
    qsizetype i = 0;
    for (const char* p = id.ai; *p; ++p, ++i) {
        if (i >= text.size() || text[i] < u'0' || text[i] > u'9') return false;
        if (*p != 'n' && text[i] != QLatin1Char(*p)) return false;
    }
    return true;
}

} // namespace

const Identifier* identifierAt(QStringView text) {
    for (const Identifier& id : kIdentifiers)
        if (matches(id, text)) return &id;
    return nullptr;
}

const Identifier* identifierOf(QStringView ai) {
    const Identifier* id = identifierAt(ai);
    return id && qsizetype(std::strlen(id->ai)) == ai.size() ? id : nullptr;
}

} // namespace platform::gs1
