/*
 * Pairs the setters and getters of clsItem and clsItemMaster with sample values, and names the
 * members that creation and a reset set. A test runs write on each entry, loads a blank code to
 * force the reset, then expects holdsWritten to be false exactly for the names in the matching
 * set. The name string is the only link between table and set, so both must spell it alike. A new
 * member needs a row here, and also its name in the set if the reset touches it; a missing row
 * goes unnoticed, because the tests only loop over what is listed.
 */
#pragma once

#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "tests/records/MemberTable.h"

#include <QString>
#include <set>
#include <vector>

namespace countwell::test {

using platform::Currency;
using platform::DateTime;

// Every stored member of clsItem with a value no creation or reset gives.
inline std::vector<Member<clsItem>> itemMembers() {
    using R = clsItem;
    // One sample serves all text members, StartDate and EndDate included, since clsItem takes
    // those two as text and not as DateTime. It must not be empty: a fresh record starts with an
    // empty ItemID, and an empty sample would make holdsWritten true before anything was written.
    const QString text = QStringLiteral("written");
    // The scaled amount has to be other than zero, or a reset amount could not be told from a
    // written one. Five members take it. NetAmount, AverageCost and both selling prices are in
    // itemResetMembers and must lose it, while CompanyPrice is not and must still compare equal
    // after the reset.
    const Currency money = Currency::fromScaled(123456);
    // DateTime counts days from 30 December 1899, so 45000.25 is 15 March 2023 at 06:00. The
    // quarter day gives the sample a time of day, so a member that kept only the date would no
    // longer equal it. A reset must replace it in LastInventoryCount and ExpiryDate, but
    // LastDeliveryDate keeps it.
    const DateTime date(45000.25);
    // Values are compared with ==, so the doubles are halves or whole numbers, which binary stores
    // exactly. Flags are written as true because a fresh record must not already hold the sample.
    // For example, OnHand and MaximumStockLevel both get 12.5; after a reset OnHand is in
    // itemResetMembers and must differ, while MaximumStockLevel is not and must still be 12.5. The
    // interval's setter is setInteval but its getter is Interval, and its row name follows the
    // setter. T is deduced from the sample alone, so it only has to convert to the setter's
    // parameter and the getter's result.
    return {
        member("LocationListCost", &R::setLocationListCost, &R::LocationListCost, 1.5),
        member("TransCode", &R::setTransCode, &R::TransCode, text),
        member("Floor", &R::setFloor, &R::Floor, 2.5),
        member("Ceiling", &R::setCeiling, &R::Ceiling, 3.5),
        member("Packing", &R::setPacking, &R::Packing, int16_t(12)),
        member("LastDeliveryQty", &R::setLastDeliveryQty, &R::LastDeliveryQty, 4.5),
        member("LastDeliveryDate", &R::setLastDeliveryDate, &R::LastDeliveryDate, date),
        member("UOMDescription", &R::setUOMDescription, &R::UOMDescription, text),
        member("UOM", &R::setUOM, &R::UOM, int16_t(3)),
        member("ListCost", &R::setListCost, &R::ListCost, 5.5),
        member("EndDate", &R::setEndDate, &R::EndDate, text),
        member("StartDate", &R::setStartDate, &R::StartDate, text),
        member("MinimumOrAverageConsumption", &R::setMinimumOrAverageConsumption,
               &R::MinimumOrAverageConsumption, true),
        member("POMonthsToDeliver", &R::setPOMonthsToDeliver, &R::POMonthsToDeliver, 6.5),
        member("GLCode", &R::setGLCode, &R::GLCode, text),
        member("ExpiryDate", &R::setExpiryDate, &R::ExpiryDate, date),
        member("LastInventoryCount", &R::setLastInventoryCount, &R::LastInventoryCount, date),
        member("AveConsumption", &R::setAveConsumption, &R::AveConsumption, 7.5),
        member("StockUsed", &R::setStockUsed, &R::StockUsed, 8.5),
        member("Inteval", &R::setInteval, &R::Interval, 3.0),
        member("Consumption", &R::setConsumption, &R::Consumption, 9.5),
        member("ReOrder", &R::setReOrder, &R::ReOrder, 10.5),
        member("MinimumStockLevel", &R::setMinimumStockLevel, &R::MinimumStockLevel, 11.5),
        member("MaximumStockLevel", &R::setMaximumStockLevel, &R::MaximumStockLevel, 12.5),
        member("AverageCost", &R::setAverageCost, &R::AverageCost, money),
        member("ItemStatus", &R::setItemStatus, &R::ItemStatus, int16_t(2)),
        member("SellingPriceOut", &R::setSellingPriceOut, &R::SellingPriceOut, money),
        member("SellingPriceIn", &R::setSellingPriceIn, &R::SellingPriceIn, money),
        member("OnOrder", &R::setOnOrder, &R::OnOrder, 13.5),
        member("OnHand", &R::setOnHand, &R::OnHand, 12.5),
        member("NetAmount", &R::setNetAmount, &R::NetAmount, money),
        member("MarkupOut", &R::setMarkupOut, &R::MarkupOut, 14.5),
        member("MarkupIn", &R::setMarkupIn, &R::MarkupIn, 15.5),
        member("ItemID", &R::setItemID, &R::ItemID, text),
        member("CompanyPrice", &R::setCompanyPrice, &R::CompanyPrice, money),
        member("HMOMarkUp", &R::setHMOMarkUp, &R::HMOMarkUp, 16.5),
        member("IsFloor", &R::setIsFloor, &R::IsFloor, true),
        member("IsCeiling", &R::setIsCeiling, &R::IsCeiling, true),
        member("IsADSStock", &R::setIsADSStock, &R::IsADSStock, true),
        member("isTrans", &R::setIsTrans, &R::isTrans, true),
        member("ADSStock", &R::setADSStock, &R::ADSStock, 17.5),
        member("WithVAT", &R::setWithVAT, &R::WithVAT, true),
    };
}

// What creation and the reset of clsItem set; every other member keeps its value.
inline const std::set<std::string> itemResetMembers = {"ItemID",
                                                       "MarkupIn",
                                                       "MarkupOut",
                                                       "NetAmount",
                                                       "OnHand",
                                                       "OnOrder",
                                                       "SellingPriceIn",
                                                       "SellingPriceOut",
                                                       "ItemStatus",
                                                       "AverageCost",
                                                       "MinimumStockLevel",
                                                       "AveConsumption",
                                                       "LocationListCost",
                                                       "LastInventoryCount",
                                                       "ExpiryDate"};

// Every stored member of clsItemMaster with a value no creation or reset gives.
inline std::vector<Member<clsItemMaster>> itemMasterMembers() {
    using R = clsItemMaster;
    // This text must also differ from the creation values that are not empty: "X" for
    // EndorseMedicine, "0" for the two MacDisc members and today's short date for ExpiryDate.
    // ExpiryDate is text in this record, unlike in clsItem, so it takes this sample and not a
    // DateTime.
    const QString text = QStringLiteral("written");
    // AverageCost, FixedPrice, FixedCharge and FixedEmp take this amount, and all four are in
    // itemMasterResetMembers. It therefore has to differ from what the reset writes, which for
    // AverageCost at creation is a default Currency.
    const Currency money = Currency::fromScaled(98765);
    // None of the flags is in itemMasterResetMembers, so each must still be true after a reset.
    // The three int16_t members, VAT, Packing and ItemStatus, are all reset. Of the doubles only
    // Quantity survives: its 4.5 must remain, while SalesTax, written as 0.5, must change. GLCode
    // keeps its text although ItemID, ItemName and ItemDesc lose theirs.
    return {
        member("Preparation", &R::setPreparation, &R::Preparation, text),
        member("Administration", &R::setAdministration, &R::Administration, text),
        member("Refrigerated", &R::setRefrigerated, &R::Refrigerated, true),
        member("HighAlert", &R::setHighAlert, &R::HighAlert, true),
        member("Storage", &R::setStorage, &R::Storage, text),
        member("Stability", &R::setStability, &R::Stability, text),
        member("Reconstitution", &R::setReconstitution, &R::Reconstitution, text),
        member("PrePostAdv", &R::setPrePostAdv, &R::PrePostAdv, text),
        member("Preg", &R::setPreg, &R::Preg, text),
        member("Interaction", &R::setInteraction, &R::Interaction, text),
        member("AdvReac", &R::setAdvReac, &R::AdvReac, text),
        member("SpecPrec", &R::setSpecPrec, &R::SpecPrec, text),
        member("Dosage", &R::setDosage, &R::Dosage, text),
        member("Indication", &R::setIndication, &R::Indication, text),
        member("NonMedicareType", &R::setNonMedicareType, &R::NonMedicareType, text),
        member("NonMedicareCategory", &R::setNonMedicareCategory, &R::NonMedicareCategory, text),
        member("DOHCode", &R::setDOHCode, &R::DOHCode, text),
        member("GLCode", &R::setGLCode, &R::GLCode, text),
        member("ByProduct", &R::setByProduct, &R::ByProduct, true),
        member("WithMedicare", &R::setWithMedicare, &R::WithMedicare, true),
        member("MedicareType", &R::setMedicareType, &R::MedicareType, text),
        member("MedicareCategory", &R::setMedicareCategory, &R::MedicareCategory, text),
        member("WithLotNumber", &R::setWithLotNumber, &R::WithLotNumber, true),
        member("SpecialPharmacy", &R::setSpecialPharmacy, &R::SpecialPharmacy, true),
        member("VIP", &R::setVIP, &R::VIP, true),
        member("GMAP", &R::setGMAP, &R::GMAP, true),
        member("SeniorCitizenDiscount", &R::setSeniorCitizenDiscount, &R::SeniorCitizenDiscount,
               true),
        member("AverageCost", &R::setAverageCost, &R::AverageCost, money),
        member("FixedPrice", &R::setFixedPrice, &R::FixedPrice, money),
        member("EndorseMedicine", &R::setEndorseMedicine, &R::EndorseMedicine, text),
        member("barcode", &R::setBarcode, &R::barcode, text),
        member("OldItemID", &R::setOldItemID, &R::OldItemID, text),
        member("Quantity", &R::setQuantity, &R::Quantity, 4.5),
        member("Quellan", &R::setQuellan, &R::Quellan, true),
        member("HMO", &R::setHMO, &R::HMO, true),
        member("GenericID", &R::setGenericID, &R::GenericID, text),
        member("VAT", &R::setVAT, &R::VAT, int16_t(12)),
        member("Packing", &R::setPacking, &R::Packing, int16_t(24)),
        member("ItemStatus", &R::setItemStatus, &R::ItemStatus, int16_t(1)),
        member("SalesTax", &R::setSalesTax, &R::SalesTax, 0.5),
        member("Freight", &R::setFreight, &R::Freight, 1.5),
        member("ListCost", &R::setListCost, &R::ListCost, 2.5),
        member("DownTime", &R::setDownTime, &R::DownTime, 3.5),
        member("MarkupOut", &R::setMarkupOut, &R::MarkupOut, 5.5),
        member("MarkupIn", &R::setMarkupIn, &R::MarkupIn, 6.5),
        member("ItemDesc", &R::setItemDesc, &R::ItemDesc, text),
        member("ItemName", &R::setItemName, &R::ItemName, text),
        member("ItemID", &R::setItemID, &R::ItemID, text),
        member("ItemClassTag", &R::setItemClassTag, &R::ItemClassTag, text),
        member("SubClass", &R::setSubClass, &R::SubClass, text),
        member("Category", &R::setCategory, &R::Category, text),
        member("BrandName", &R::setBrandName, &R::BrandName, text),
        member("GroupCode1", &R::setGroupCode1, &R::GroupCode1, text),
        member("GroupDescription1", &R::setGroupDescription1, &R::GroupDescription1, text),
        member("WithByProduct", &R::setWithByProduct, &R::WithByProduct, true),
        member("MacDiscPercent", &R::setMacDiscPercent, &R::MacDiscPercent, text),
        member("MacDiscAmount", &R::setMacDiscAmount, &R::MacDiscAmount, text),
        member("ExpiryDate", &R::setExpiryDate, &R::ExpiryDate, text),
        member("FixedCharge", &R::setFixedCharge, &R::FixedCharge, money),
        member("FixedEmp", &R::setFixedEmp, &R::FixedEmp, money),
        member("IncludeInMasterRpt", &R::setIncludeInMasterRpt, &R::IncludeInMasterRpt, true),
        member("WithContract", &R::setWithContract, &R::WithContract, true),
        member("ContractDate", &R::setContractDate, &R::ContractDate, text),
        member("MDRPDrugPrice", &R::setMDRPDrugPrice, &R::MDRPDrugPrice, text),
        member("isMDRP", &R::setIsMDRP, &R::isMDRP, true),
        member("PharmaForm", &R::setPharmaForm, &R::PharmaForm, text),
    };
}

// What creation and the reset of clsItemMaster set.
inline const std::set<std::string> itemMasterResetMembers = {
    "ItemID",         "ItemName",    "ItemDesc",        "MarkupIn",    "MarkupOut", "DownTime",
    "ListCost",       "Freight",     "SalesTax",        "ItemStatus",  "Packing",   "VAT",
    "barcode",        "AverageCost", "EndorseMedicine", "SubClass",    "Category",  "MacDiscAmount",
    "MacDiscPercent", "ExpiryDate",  "FixedPrice",      "FixedCharge", "FixedEmp"};

} // namespace countwell::test
