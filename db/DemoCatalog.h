#pragma once

// The fixed lists the demo data and the generator are made from: locations, users,
// the code lists and the products of a hospital pharmacy and its central supply.
// Internal to the kit.

#include <QString>
#include <vector>

namespace countwell::kit::catalog {

struct Location {
    QString code; // two-digit numeric text
    QString name;
    QString type;
};

struct User {
    QString id;
    QString name;
    QString accessCode;
};

// A row of a small code list: an integer code, its text and its status.
struct Code {
    int id;
    QString text;
    QString status; // "I" inactive, else empty
};

struct Terms {
    int id;
    QString text;
    int days;
    QString status;
};

struct Supplier {
    QString id; // numeric text
    QString name;
    QString address;
    QString contact;
    int termsId;
    QString status;
};

// How a product is kept and handed out; decides where it is stocked.
enum class Kind { Oral, Injectable, Fluid, Inhaled, Topical, Supply, Surgical, Laboratory };

struct Product {
    QString code; // six-digit numeric text, in list order from 000001
    QString name;
    QString description;
    QString brand;
    QString barcode; // EAN-13; empty: none
    QString route;   // OralInject: ORAL, INJECTABLE, ...; empty for supplies
    QString category;
    QString supplierId;
    QString glCode;
    QString newGlCode; // empty: none
    QString medicareType;
    QString medicareCategory;
    Kind kind;
    int genericId; // 0: none
    int classificationId;
    int groupCode;
    int unitOfMeasureId;
    int packing;
    int vat;
    double listCost;
    double averageCost;
    double markupIn;
    double markupOut;
    bool lotTracked;
    bool seniorDiscounted;
    bool inactive;
    bool dangerous; // regulated drug: kept at the pharmacies only
    bool emergency; // kept on the crash carts of the ER and ICU
    bool obstetric;
};

// Locations in code order. The demo uses the first demoLocationCount(); the generator
// as many as it is asked for (names beyond the list are numbered stock rooms).
const std::vector<Location>& locations();
int demoLocationCount();
Location locationAt(int index); // 0-based, any index

const std::vector<User>& users();

const std::vector<Code>& unitsOfMeasure();
const std::vector<Code>& classifications();
const std::vector<Code>& groupTypes();
const std::vector<Code>& cardTypes();
const std::vector<Terms>& terms();
const std::vector<Supplier>& suppliers();
// Generic names; status "0" active, "1" withdrawn.
const std::vector<Code>& generics();

// Always the same list: costs, brands and barcodes come from a fixed seed.
const std::vector<Product>& products();

// Justifications of earlier counts: those that lower the stock, those that raise it.
const std::vector<QString>& lossPurposes();
const std::vector<QString>& gainPurposes();
// Purposes of requisition and issue vouchers.
const std::vector<QString>& requisitionPurposes();

// The check digit completing the twelve digits of an EAN-13 code.
int ean13CheckDigit(const QString& twelveDigits);

} // namespace countwell::kit::catalog
