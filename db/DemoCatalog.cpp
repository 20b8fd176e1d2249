/*
 * Holds the fixed tables of a demo hospital inventory and builds its product list from them. Each
 * list is made on the first call to its function and then returned by reference. products() runs
 * buildProducts(), which takes generic ids from generics(), turns the Medicines, Fluids and
 * Supplies tables into products in that order, and then goes over the whole list again for
 * barcodes, average costs and markups. The random choices come from one generator with a constant
 * seed, so adding a row or a draw shifts the values picked after it.
 */
#include "db/DemoCatalog.h"

#include "db/Random.h"

#include <QHash>
#include <QStringList>
#include <cmath>

namespace countwell::kit::catalog {

namespace {

// Group codes (tbInvGroupType).
enum Group {
    // The codes count up from 1 to 17 in this order. groupTypes() lists them by name and adds a
    // literal 18, so a new group must neither land on 18 nor renumber the ones before it.
    Analgesics = 1,
    AntiInfectives,
    Cardiovascular,
    Endocrine,
    Respiratory,
    Gastrointestinal,
    Cns,
    Anesthetics,
    FluidsElectrolytes,
    Vitamins,
    Dermatologicals,
    // Membership of this group alone marks a medicine as an emergency item, even without the E
    // flag.
    Emergency,
    Obstetric,
    Hematologic,
    MedicalSupplies,
    // For supplies, this group and the laboratory one decide the product's kind and category;
    // every other supply group counts as a medical supply.
    SurgicalSupplies,
    LaboratorySupplies,
};

// Classification codes (tbInvClassification).
enum Classification {
    // Runs from 1 to 8; classifications() uses 9 as a literal for a row that no product refers to.
    Medicine = 1,
    DangerousDrug,
    IvFluid,
    Vaccine,
    MedicalSupply,
    SurgicalSupply,
    // Antiseptics sit in the surgical supplies group but keep this classification, so they get the
    // surgical kind and category without being classed as surgical supplies.
    Antiseptic,
    LaboratorySupply,
};

// Unit of measure codes (tbInvUnitOfMeasure).
enum Unit {
    // Runs from 1 to 19; unitsOfMeasure() adds 20 as a literal. Inserting a unit in the middle
    // renumbers the ones after it, in the products as well as in the code list.
    Tablet = 1,
    Capsule,
    Bottle,
    Vial,
    Ampule,
    Nebule,
    Tube,
    Bag,
    Sachet,
    Piece,
    Box,
    Pack,
    Roll,
    Pair,
    Set,
    Pen,
    Suppository,
    Inhaler,
    PrefilledSyringe,
};

// One generic drug and its presentations ("|"-separated, each ending in its form).
// Flags: D regulated drug, V vaccine or biological, E emergency, O obstetric,
// X discontinued.
struct GenericLine {
    int group;
    // Letters may be combined, as in "OE" or "VO", and their order does not matter because each is
    // looked up on its own.
    const char* flags;
    // Also the key that ties products to generics(): rows that share this text share one generic
    // id.
    const char* generic;
    // Each piece becomes a product of its own, named by the generic, a space and the piece. "200MG
    // TABLET|400MG TABLET" gives two products with the same generic id.
    const char* presentations;
};

// The order of rows fixes the product codes and generic ids. PARACETAMOL has three presentations
// and takes codes 000001 to 000003, so IBUPROFEN starts at 000004. A row added anywhere but at the
// end moves the generic ids after it, and any added row moves the codes of the fluids and
// supplies.
const GenericLine Medicines[] = {
    {Analgesics, "", "PARACETAMOL",
     "500MG TABLET|250MG/5ML SYRUP 60ML|150MG/ML INJECTION 2ML AMPULE"},
    {Analgesics, "", "IBUPROFEN", "200MG TABLET|400MG TABLET|100MG/5ML SUSPENSION 60ML"},
    {Analgesics, "", "MEFENAMIC ACID", "250MG CAPSULE|500MG TABLET"},
    {Analgesics, "", "CELECOXIB", "200MG CAPSULE"},
    {Analgesics, "D", "TRAMADOL HCL", "50MG CAPSULE|50MG/ML INJECTION 2ML AMPULE"},
    {Analgesics, "", "KETOROLAC TROMETAMOL", "30MG/ML INJECTION 1ML AMPULE"},
    {Analgesics, "D", "MORPHINE SULFATE", "10MG/ML INJECTION 1ML AMPULE"},
    {Analgesics, "D", "NALBUPHINE HCL", "10MG/ML INJECTION 1ML AMPULE"},
    {Analgesics, "", "DICLOFENAC SODIUM", "50MG TABLET|75MG/3ML INJECTION AMPULE"},
    {AntiInfectives, "", "AMOXICILLIN", "250MG CAPSULE|500MG CAPSULE|250MG/5ML SUSPENSION 60ML"},
    {AntiInfectives, "", "CO-AMOXICLAV", "625MG TABLET|1G TABLET|312.5MG/5ML SUSPENSION 70ML"},
    {AntiInfectives, "", "AMPICILLIN", "500MG VIAL|1G VIAL"},
    {AntiInfectives, "", "CEFALEXIN", "500MG CAPSULE|250MG/5ML SUSPENSION 60ML"},
    {AntiInfectives, "", "CEFUROXIME", "500MG TABLET|750MG VIAL|1.5G VIAL"},
    {AntiInfectives, "", "CEFTRIAXONE", "1G VIAL|2G VIAL"},
    {AntiInfectives, "", "CEFAZOLIN", "1G VIAL"},
    {AntiInfectives, "", "CEFIXIME", "200MG CAPSULE"},
    {AntiInfectives, "", "AZITHROMYCIN", "500MG TABLET|200MG/5ML SUSPENSION 15ML"},
    {AntiInfectives, "", "CLARITHROMYCIN", "500MG TABLET"},
    {AntiInfectives, "", "CIPROFLOXACIN", "500MG TABLET|200MG/100ML IV INFUSION BAG"},
    {AntiInfectives, "", "LEVOFLOXACIN", "500MG TABLET|750MG TABLET"},
    {AntiInfectives, "", "METRONIDAZOLE", "500MG TABLET|500MG/100ML IV INFUSION BAG"},
    {AntiInfectives, "", "CLINDAMYCIN", "300MG CAPSULE|150MG/ML INJECTION 2ML AMPULE"},
    {AntiInfectives, "", "COTRIMOXAZOLE", "800MG/160MG TABLET|200MG/40MG/5ML SUSPENSION 60ML"},
    {AntiInfectives, "", "DOXYCYCLINE", "100MG CAPSULE"},
    {AntiInfectives, "", "GENTAMICIN", "40MG/ML INJECTION 2ML AMPULE"},
    {AntiInfectives, "", "AMIKACIN", "250MG/ML INJECTION 2ML VIAL"},
    {AntiInfectives, "", "VANCOMYCIN", "500MG VIAL|1G VIAL"},
    {AntiInfectives, "", "PIPERACILLIN + TAZOBACTAM", "4.5G VIAL"},
    {AntiInfectives, "", "MEROPENEM", "1G VIAL"},
    {AntiInfectives, "", "NITROFURANTOIN", "100MG CAPSULE"},
    {AntiInfectives, "", "FLUCONAZOLE", "150MG CAPSULE"},
    {AntiInfectives, "", "ACICLOVIR", "400MG TABLET|800MG TABLET"},
    {AntiInfectives, "", "OSELTAMIVIR", "75MG CAPSULE"},
    {AntiInfectives, "", "ISONIAZID", "300MG TABLET"},
    {AntiInfectives, "", "RIFAMPICIN", "450MG CAPSULE"},
    {AntiInfectives, "X", "CHLORAMPHENICOL", "1G VIAL"},
    {Cardiovascular, "", "AMLODIPINE", "5MG TABLET|10MG TABLET"},
    {Cardiovascular, "", "LOSARTAN POTASSIUM", "50MG TABLET|100MG TABLET"},
    {Cardiovascular, "", "METOPROLOL TARTRATE", "50MG TABLET|100MG TABLET"},
    {Cardiovascular, "", "ATENOLOL", "50MG TABLET"},
    {Cardiovascular, "", "CAPTOPRIL", "25MG TABLET"},
    {Cardiovascular, "", "ENALAPRIL", "10MG TABLET"},
    {Cardiovascular, "", "NIFEDIPINE", "10MG CAPSULE"},
    {Cardiovascular, "", "CARVEDILOL", "6.25MG TABLET|25MG TABLET"},
    {Cardiovascular, "E", "HYDRALAZINE", "20MG/ML INJECTION 1ML AMPULE"},
    {Cardiovascular, "E", "FUROSEMIDE", "40MG TABLET|10MG/ML INJECTION 2ML AMPULE"},
    {Cardiovascular, "", "SPIRONOLACTONE", "25MG TABLET"},
    {Cardiovascular, "", "HYDROCHLOROTHIAZIDE", "25MG TABLET"},
    {Cardiovascular, "", "ATORVASTATIN", "20MG TABLET|40MG TABLET"},
    {Cardiovascular, "", "SIMVASTATIN", "20MG TABLET"},
    {Cardiovascular, "", "ROSUVASTATIN", "10MG TABLET"},
    {Cardiovascular, "", "CLOPIDOGREL", "75MG TABLET"},
    {Cardiovascular, "", "ASPIRIN", "80MG TABLET"},
    {Cardiovascular, "", "ISOSORBIDE DINITRATE", "5MG SUBLINGUAL TABLET"},
    {Cardiovascular, "", "ISOSORBIDE MONONITRATE", "30MG TABLET"},
    {Cardiovascular, "", "DIGOXIN", "250MCG TABLET"},
    {Cardiovascular, "E", "AMIODARONE", "200MG TABLET|150MG/3ML INJECTION AMPULE"},
    {Hematologic, "", "WARFARIN SODIUM", "5MG TABLET"},
    {Hematologic, "", "HEPARIN SODIUM", "5000 IU/ML INJECTION 5ML VIAL"},
    {Hematologic, "", "ENOXAPARIN SODIUM",
     "40MG/0.4ML PREFILLED SYRINGE|60MG/0.6ML PREFILLED SYRINGE"},
    {Hematologic, "", "TRANEXAMIC ACID", "500MG CAPSULE|100MG/ML INJECTION 5ML AMPULE"},
    {Hematologic, "", "PHYTOMENADIONE", "10MG/ML INJECTION 1ML AMPULE"},
    {Endocrine, "", "METFORMIN HCL", "500MG TABLET|850MG TABLET"},
    {Endocrine, "", "GLICLAZIDE", "80MG TABLET|30MG MODIFIED RELEASE TABLET"},
    {Endocrine, "V", "INSULIN HUMAN REGULAR", "100 IU/ML 10ML VIAL"},
    {Endocrine, "V", "INSULIN HUMAN ISOPHANE", "100 IU/ML 10ML VIAL"},
    {Endocrine, "V", "INSULIN GLARGINE", "100 IU/ML 3ML PEN"},
    {Endocrine, "", "LEVOTHYROXINE SODIUM", "50MCG TABLET|100MCG TABLET"},
    {Endocrine, "", "PREDNISONE", "5MG TABLET|20MG TABLET"},
    {Endocrine, "E", "DEXAMETHASONE", "4MG TABLET|4MG/ML INJECTION 2ML AMPULE"},
    {Endocrine, "E", "HYDROCORTISONE SODIUM SUCCINATE", "100MG VIAL"},
    {Endocrine, "", "METHYLPREDNISOLONE SODIUM SUCCINATE", "125MG VIAL"},
    {Respiratory, "", "SALBUTAMOL", "2MG TABLET|2.5MG/2.5ML NEBULE|100MCG/DOSE INHALER"},
    {Respiratory, "", "IPRATROPIUM + SALBUTAMOL", "500MCG/2.5MG NEBULE"},
    {Respiratory, "", "BUDESONIDE", "500MCG/2ML NEBULE"},
    {Respiratory, "", "MONTELUKAST", "10MG TABLET"},
    {Respiratory, "", "CETIRIZINE", "10MG TABLET|5MG/5ML SYRUP 60ML"},
    {Respiratory, "", "LORATADINE", "10MG TABLET"},
    {Respiratory, "E", "DIPHENHYDRAMINE HCL", "50MG CAPSULE|50MG/ML INJECTION 1ML AMPULE"},
    {Respiratory, "", "AMBROXOL HCL", "30MG TABLET|15MG/5ML SYRUP 60ML"},
    {Respiratory, "", "CARBOCISTEINE", "500MG CAPSULE"},
    {Gastrointestinal, "", "OMEPRAZOLE", "20MG CAPSULE|40MG VIAL"},
    {Gastrointestinal, "", "PANTOPRAZOLE", "40MG TABLET|40MG VIAL"},
    {Gastrointestinal, "", "FAMOTIDINE", "20MG TABLET"},
    {Gastrointestinal, "X", "RANITIDINE", "150MG TABLET|25MG/ML INJECTION 2ML AMPULE"},
    {Gastrointestinal, "", "ALUMINUM HYDROXIDE + MAGNESIUM HYDROXIDE",
     "225MG/200MG/5ML SUSPENSION 120ML"},
    {Gastrointestinal, "", "METOCLOPRAMIDE", "10MG TABLET|5MG/ML INJECTION 2ML AMPULE"},
    {Gastrointestinal, "", "ONDANSETRON", "8MG TABLET|2MG/ML INJECTION 4ML AMPULE"},
    {Gastrointestinal, "", "LOPERAMIDE", "2MG CAPSULE"},
    {Gastrointestinal, "", "ORAL REHYDRATION SALTS", "20.5G SACHET"},
    {Gastrointestinal, "", "LACTULOSE", "3.3G/5ML SYRUP 120ML"},
    {Gastrointestinal, "", "BISACODYL", "5MG TABLET|10MG SUPPOSITORY"},
    {Gastrointestinal, "", "HYOSCINE N-BUTYLBROMIDE", "10MG TABLET|20MG/ML INJECTION 1ML AMPULE"},
    {Cns, "DE", "DIAZEPAM", "5MG TABLET|5MG/ML INJECTION 2ML AMPULE"},
    {Cns, "D", "MIDAZOLAM", "5MG/ML INJECTION 3ML AMPULE"},
    {Cns, "E", "PHENYTOIN SODIUM", "100MG CAPSULE|50MG/ML INJECTION 2ML AMPULE"},
    {Cns, "", "LEVETIRACETAM", "500MG TABLET"},
    {Cns, "", "CARBAMAZEPINE", "200MG TABLET"},
    {Cns, "", "HALOPERIDOL", "5MG TABLET|5MG/ML INJECTION 1ML AMPULE"},
    {Cns, "", "QUETIAPINE", "25MG TABLET"},
    {Cns, "", "SERTRALINE", "50MG TABLET"},
    {Anesthetics, "", "PROPOFOL", "10MG/ML EMULSION 20ML VIAL"},
    {Anesthetics, "", "LIDOCAINE HCL", "2% INJECTION 50ML VIAL|2% JELLY 30G TUBE"},
    {Anesthetics, "", "BUPIVACAINE HCL", "0.5% HEAVY INJECTION 4ML AMPULE"},
    {Anesthetics, "D", "KETAMINE HCL", "50MG/ML INJECTION 10ML VIAL"},
    {Anesthetics, "", "ROCURONIUM BROMIDE", "10MG/ML INJECTION 5ML VIAL"},
    {Anesthetics, "D", "FENTANYL CITRATE", "50MCG/ML INJECTION 2ML AMPULE"},
    {Emergency, "E", "ATROPINE SULFATE", "1MG/ML INJECTION 1ML AMPULE"},
    {Emergency, "E", "EPINEPHRINE", "1MG/ML INJECTION 1ML AMPULE"},
    {Emergency, "E", "NOREPINEPHRINE", "1MG/ML INJECTION 4ML AMPULE"},
    {Emergency, "E", "DOPAMINE HCL", "40MG/ML INJECTION 5ML AMPULE"},
    {Emergency, "E", "SODIUM BICARBONATE", "8.4% INJECTION 50ML VIAL"},
    {Emergency, "E", "CALCIUM GLUCONATE", "10% INJECTION 10ML AMPULE"},
    {Emergency, "E", "NALOXONE HCL", "400MCG/ML INJECTION 1ML AMPULE"},
    {Obstetric, "O", "OXYTOCIN", "10 IU/ML INJECTION 1ML AMPULE"},
    {Obstetric, "O", "METHYLERGOMETRINE MALEATE", "200MCG/ML INJECTION 1ML AMPULE"},
    {Obstetric, "OE", "MAGNESIUM SULFATE", "250MG/ML INJECTION 10ML AMPULE"},
    {Obstetric, "VO", "TETANUS TOXOID", "0.5ML VIAL"},
    {FluidsElectrolytes, "", "POTASSIUM CHLORIDE", "40MEQ/20ML INJECTION VIAL|750MG DURULE TABLET"},
    {Vitamins, "", "FERROUS SULFATE", "325MG TABLET"},
    {Vitamins, "O", "FOLIC ACID", "5MG TABLET"},
    {Vitamins, "", "VITAMIN B COMPLEX", "TABLET"},
    {Vitamins, "", "ASCORBIC ACID", "500MG TABLET"},
    {Vitamins, "", "CALCIUM CARBONATE", "1.25G TABLET"},
    {Vitamins, "", "ZINC SULFATE", "20MG/5ML SYRUP 60ML"},
    {Dermatologicals, "", "MUPIROCIN", "2% OINTMENT 15G TUBE"},
    {Dermatologicals, "", "SILVER SULFADIAZINE", "1% CREAM 50G TUBE"},
    {Dermatologicals, "", "HYDROCORTISONE", "1% CREAM 15G TUBE"},
    {Dermatologicals, "", "CLOTRIMAZOLE", "1% CREAM 15G TUBE"},
    {Dermatologicals, "", "TOBRAMYCIN", "0.3% EYE DROPS 5ML BOTTLE"},
};

// IV fluids: one line each, kept like injectables.
const char* const Fluids[] = {
    "SODIUM CHLORIDE 0.9% 1L BAG",
    "SODIUM CHLORIDE 0.9% 500ML BAG",
    "SODIUM CHLORIDE 0.9% 100ML BAG",
    "LACTATED RINGER'S SOLUTION 1L BAG",
    "DEXTROSE 5% IN WATER 1L BAG",
    "DEXTROSE 5% IN LACTATED RINGER'S 1L BAG",
    "DEXTROSE 5% IN 0.3% SODIUM CHLORIDE 500ML BAG",
    "DEXTROSE 50% IN WATER 50ML VIAL",
    "STERILE WATER FOR INJECTION 10ML VIAL",
    "MANNITOL 20% 500ML BAG",
};

// One supply item, which becomes exactly one product. Unlike a medicine, it states its unit and
// packing outright, since its name does not end in a form word.
struct SupplyLine {
    int group;
    // Kept apart from the group because the two can differ: the antiseptics are in the surgical
    // group. It also decides the emergency mark.
    int classification;
    int unit;
    // Above 1 the description reads "BOX OF" this number and the list cost is capped at 60; at 1
    // it reads "PER PIECE" and the cap is 450.
    int packing;
    const char* flags; // X discontinued
    const char* name;
};

// These rows come last in the product list, so a row added at the end leaves all other product
// codes as they are, though it does shift the random draws of the second pass.
const SupplyLine Supplies[] = {
    {MedicalSupplies, MedicalSupply, Piece, 100, "", "SYRINGE 1ML TUBERCULIN WITH NEEDLE G26"},
    {MedicalSupplies, MedicalSupply, Piece, 100, "", "SYRINGE 3ML WITH NEEDLE G23"},
    {MedicalSupplies, MedicalSupply, Piece, 100, "", "SYRINGE 5ML WITH NEEDLE G23"},
    {MedicalSupplies, MedicalSupply, Piece, 100, "", "SYRINGE 10ML WITH NEEDLE G21"},
    {MedicalSupplies, MedicalSupply, Piece, 50, "", "SYRINGE 20ML LUER SLIP"},
    {MedicalSupplies, MedicalSupply, Piece, 25, "", "SYRINGE 50ML LUER LOCK"},
    {MedicalSupplies, MedicalSupply, Piece, 100, "", "INSULIN SYRINGE 1ML WITH NEEDLE G30"},
    {MedicalSupplies, MedicalSupply, Piece, 100, "", "HYPODERMIC NEEDLE G18 X 1 1/2"},
    {MedicalSupplies, MedicalSupply, Piece, 100, "", "HYPODERMIC NEEDLE G21 X 1 1/2"},
    {MedicalSupplies, MedicalSupply, Piece, 100, "", "HYPODERMIC NEEDLE G23 X 1"},
    {MedicalSupplies, MedicalSupply, Piece, 100, "", "HYPODERMIC NEEDLE G25 X 5/8"},
    {MedicalSupplies, MedicalSupply, Piece, 50, "", "IV CANNULA G18"},
    {MedicalSupplies, MedicalSupply, Piece, 50, "", "IV CANNULA G20"},
    {MedicalSupplies, MedicalSupply, Piece, 50, "", "IV CANNULA G22"},
    {MedicalSupplies, MedicalSupply, Piece, 50, "", "IV CANNULA G24"},
    {MedicalSupplies, MedicalSupply, Set, 1, "", "MACRODRIP IV ADMINISTRATION SET"},
    {MedicalSupplies, MedicalSupply, Set, 1, "", "MICRODRIP IV ADMINISTRATION SET"},
    {MedicalSupplies, MedicalSupply, Set, 1, "", "BLOOD TRANSFUSION SET"},
    {MedicalSupplies, MedicalSupply, Piece, 1, "", "IV EXTENSION TUBING 150CM"},
    {MedicalSupplies, MedicalSupply, Pack, 100, "", "GAUZE PAD 4X4 STERILE"},
    {MedicalSupplies, MedicalSupply, Pack, 100, "", "GAUZE PAD 2X2 STERILE"},
    {MedicalSupplies, MedicalSupply, Roll, 1, "", "ABSORBENT GAUZE ROLL 36IN X 100YDS"},
    {MedicalSupplies, MedicalSupply, Pack, 1, "", "COTTON BALLS 300S"},
    {MedicalSupplies, MedicalSupply, Roll, 12, "", "ELASTIC BANDAGE 4IN"},
    {MedicalSupplies, MedicalSupply, Roll, 12, "", "ELASTIC BANDAGE 6IN"},
    {MedicalSupplies, MedicalSupply, Roll, 12, "", "MICROPORE SURGICAL TAPE 1IN"},
    {MedicalSupplies, MedicalSupply, Roll, 12, "", "ADHESIVE PLASTER 1IN X 5YDS"},
    {MedicalSupplies, MedicalSupply, Piece, 50, "", "TRANSPARENT FILM DRESSING 6X7CM"},
    {MedicalSupplies, MedicalSupply, Box, 1, "", "EXAMINATION GLOVES LATEX MEDIUM 100S"},
    {MedicalSupplies, MedicalSupply, Box, 1, "", "EXAMINATION GLOVES NITRILE LARGE 100S"},
    {MedicalSupplies, MedicalSupply, Piece, 50, "", "SURGICAL MASK 3-PLY EARLOOP"},
    {MedicalSupplies, MedicalSupply, Piece, 20, "", "N95 PARTICULATE RESPIRATOR"},
    {MedicalSupplies, MedicalSupply, Piece, 100, "", "SURGICAL CAP DISPOSABLE"},
    {MedicalSupplies, MedicalSupply, Pair, 50, "", "SHOE COVER DISPOSABLE"},
    {MedicalSupplies, MedicalSupply, Piece, 10, "", "ISOLATION GOWN DISPOSABLE"},
    {MedicalSupplies, MedicalSupply, Piece, 10, "", "FOLEY CATHETER 2-WAY FR14"},
    {MedicalSupplies, MedicalSupply, Piece, 10, "", "FOLEY CATHETER 2-WAY FR16"},
    {MedicalSupplies, MedicalSupply, Piece, 10, "", "FOLEY CATHETER 2-WAY FR18"},
    {MedicalSupplies, MedicalSupply, Piece, 10, "", "URINE COLLECTION BAG 2000ML"},
    {MedicalSupplies, MedicalSupply, Piece, 10, "", "NASOGASTRIC TUBE FR16"},
    {MedicalSupplies, MedicalSupply, Piece, 50, "", "SUCTION CATHETER FR12"},
    {MedicalSupplies, MedicalSupply, Piece, 10, "", "ENDOTRACHEAL TUBE CUFFED 7.0"},
    {MedicalSupplies, MedicalSupply, Piece, 10, "", "ENDOTRACHEAL TUBE CUFFED 7.5"},
    {MedicalSupplies, MedicalSupply, Piece, 50, "", "OXYGEN NASAL CANNULA ADULT"},
    {MedicalSupplies, MedicalSupply, Piece, 50, "", "OXYGEN FACE MASK ADULT"},
    {MedicalSupplies, MedicalSupply, Set, 1, "", "NEBULIZER KIT ADULT"},
    {MedicalSupplies, MedicalSupply, Piece, 200, "", "ALCOHOL PREP PAD"},
    {MedicalSupplies, MedicalSupply, Piece, 100, "", "TONGUE DEPRESSOR WOODEN"},
    {MedicalSupplies, MedicalSupply, Pack, 100, "", "COTTON APPLICATOR STICK 6IN"},
    {MedicalSupplies, MedicalSupply, Pack, 10, "", "ADULT DIAPER LARGE"},
    {MedicalSupplies, MedicalSupply, Piece, 10, "", "UNDERPAD 60X90CM"},
    {MedicalSupplies, MedicalSupply, Piece, 100, "", "UMBILICAL CORD CLAMP"},
    {MedicalSupplies, MedicalSupply, Piece, 50, "", "ECG ELECTRODE ADULT"},
    {MedicalSupplies, MedicalSupply, Bottle, 1, "", "ULTRASOUND GEL 250ML"},
    {MedicalSupplies, MedicalSupply, Piece, 1, "", "SHARPS CONTAINER 5L"},
    {MedicalSupplies, MedicalSupply, Piece, 1, "X", "MERCURY THERMOMETER ORAL"},
    {MedicalSupplies, MedicalSupply, Piece, 1, "X", "GLASS SYRINGE 10ML REUSABLE"},
    {SurgicalSupplies, SurgicalSupply, Pair, 50, "", "SURGICAL GLOVES STERILE SIZE 6.5"},
    {SurgicalSupplies, SurgicalSupply, Pair, 50, "", "SURGICAL GLOVES STERILE SIZE 7"},
    {SurgicalSupplies, SurgicalSupply, Pair, 50, "", "SURGICAL GLOVES STERILE SIZE 7.5"},
    {SurgicalSupplies, SurgicalSupply, Piece, 12, "", "SUTURE SILK 2-0 CUTTING NEEDLE"},
    {SurgicalSupplies, SurgicalSupply, Piece, 12, "", "SUTURE CHROMIC CATGUT 2-0 ROUND NEEDLE"},
    {SurgicalSupplies, SurgicalSupply, Piece, 12, "", "SUTURE POLYGLACTIN 3-0 ROUND NEEDLE"},
    {SurgicalSupplies, SurgicalSupply, Piece, 12, "", "SUTURE NYLON 3-0 CUTTING NEEDLE"},
    {SurgicalSupplies, SurgicalSupply, Piece, 100, "", "SURGICAL BLADE NO. 10"},
    {SurgicalSupplies, SurgicalSupply, Piece, 100, "", "SURGICAL BLADE NO. 11"},
    {SurgicalSupplies, SurgicalSupply, Piece, 100, "", "SURGICAL BLADE NO. 15"},
    {SurgicalSupplies, SurgicalSupply, Roll, 12, "", "PLASTER OF PARIS BANDAGE 4IN"},
    {SurgicalSupplies, SurgicalSupply, Roll, 12, "", "CAST PADDING 4IN"},
    {SurgicalSupplies, SurgicalSupply, Set, 1, "", "SURGICAL DRAPE SET STERILE"},
    {SurgicalSupplies, Antiseptic, Bottle, 1, "", "POVIDONE IODINE 10% SOLUTION 120ML"},
    {SurgicalSupplies, Antiseptic, Bottle, 1, "", "CHLORHEXIDINE GLUCONATE 4% SOLUTION 500ML"},
    {SurgicalSupplies, Antiseptic, Bottle, 1, "", "ISOPROPYL ALCOHOL 70% 500ML"},
    {SurgicalSupplies, Antiseptic, Bottle, 1, "", "HYDROGEN PEROXIDE 3% 120ML"},
    {LaboratorySupplies, LaboratorySupply, Piece, 100, "", "SPECIMEN CONTAINER 60ML STERILE"},
    {LaboratorySupplies, LaboratorySupply, Piece, 100, "", "VACUUM BLOOD TUBE EDTA 3ML"},
    {LaboratorySupplies, LaboratorySupply, Piece, 100, "", "VACUUM BLOOD TUBE PLAIN 5ML"},
    {LaboratorySupplies, LaboratorySupply, Piece, 200, "", "BLOOD LANCET STERILE"},
    {LaboratorySupplies, LaboratorySupply, Box, 1, "", "BLOOD GLUCOSE TEST STRIPS 50S"},
};

// Picked by a draw over the array's size, so names can be added without touching the code, but a
// different count can change which brand each product gets.
const char* const MedicineBrands[] = {"MEDIGEN", "CURAMED",  "PHARMALINK", "ZENTRA",
                                      "ALVEX",   "NOVACARE", "TERRAMED",   "BIOVITA",
                                      "RXPRIME", "HEALWELL", "LIFEGEN",    "SANTEX"};
const char* const SupplyBrands[] = {"MEDISAFE", "SURGITEK", "CAREPLUS",
                                    "STERIMAX", "VITALINE", "PROCLINIC"};
// These codes must exist in suppliers(). Together with the four below, 1010 for fluids and 1011
// for laboratory items, they use each of its twelve suppliers once.
const char* const MedicineSuppliers[] = {"1001", "1002", "1005", "1007", "1008", "1012"};
const char* const SupplySuppliers[] = {"1003", "1004", "1006", "1009"};

// What the last words of a medicine's name tell about it: how it is counted, packed, given and
// priced. Fluids take only the unit, packing and pack text from here.
struct Form {
    const char* word; // found at the end of a presentation
    int unit;
    // The number of units in one pack; it has to agree with the pack text, as 10 does with "BOX OF
    // 10 AMPULES".
    int packing;
    const char* route;
    // Decides the product's kind, except that a medicine in a bag is turned from Fluid into
    // Injectable.
    Kind kind;
    const char* pack; // what one unit of packing is, for the description
    // The two bounds of the range from which money() draws a medicine's list cost.
    double minCost;
    double maxCost;
};

// Checked in this order: the first word found at the end of the name decides.
const Form Forms[] = {
    {"PREFILLED SYRINGE", PrefilledSyringe, 10, "INJECTABLE", Kind::Injectable, "BOX OF 10", 300,
     700},
    {"AMPULE", Ampule, 10, "INJECTABLE", Kind::Injectable, "BOX OF 10 AMPULES", 15, 900},
    {"VIAL", Vial, 1, "INJECTABLE", Kind::Injectable, "SINGLE VIAL", 60, 3500},
    {"BAG", Bag, 1, "INJECTABLE", Kind::Fluid, "SINGLE BAG", 45, 260},
    {"NEBULE", Nebule, 30, "INHALATION", Kind::Inhaled, "BOX OF 30 NEBULES", 12, 60},
    {"INHALER", Inhaler, 1, "INHALATION", Kind::Inhaled, "200 DOSES", 250, 900},
    {"PEN", Pen, 5, "INJECTABLE", Kind::Injectable, "BOX OF 5 PENS", 600, 1800},
    {"SUPPOSITORY", Suppository, 10, "RECTAL", Kind::Oral, "BOX OF 10", 10, 40},
    {"SACHET", Sachet, 25, "ORAL", Kind::Oral, "BOX OF 25 SACHETS", 8, 25},
    {"TUBE", Tube, 1, "TOPICAL", Kind::Topical, "SINGLE TUBE", 60, 400},
    {"BOTTLE", Bottle, 1, "TOPICAL", Kind::Topical, "SINGLE BOTTLE", 50, 350},
    {"ML", Bottle, 1, "ORAL", Kind::Oral, "SINGLE BOTTLE", 40, 450}, // syrups, suspensions
    {"CAPSULE", Capsule, 100, "ORAL", Kind::Oral, "BOX OF 100", 2, 60},
    {"TABLET", Tablet, 100, "ORAL", Kind::Oral, "BOX OF 100", 1, 40},
};

// Matches only the end of the name, so strengths inside it do no harm: "150MG/ML INJECTION 2ML
// AMPULE" is an ampule, while "250MG/5ML SYRUP 60ML" ends in "ML" and becomes an oral bottle. The
// result refers to the static table and stays valid.
const Form& formOf(const QString& name) {
    for (const Form& f : Forms)
        if (name.endsWith(QLatin1String(f.word))) return f;
    // A name that ends in none of the words is treated as a tablet, the last entry. TABLET must
    // therefore stay last for this fallback to hold.
    return Forms[std::size(Forms) - 1];
}

// Spreads one draw over the range from lo to hi and rounds to two decimals. With lo 15, hi 900 and
// a draw of 0.5 the result is 15 + 885 * 0.5 = 457.50.
double money(Random& rng, double lo, double hi) {
    return std::round((lo + (hi - lo) * rng.unit()) * 100.0) / 100.0;
}

// Builds a 13-digit code: the fixed prefix 480, nine random digits and the check digit computed
// over those twelve. Each call uses nine draws, and nothing here checks that the code has not been
// given out before.
QString barcodeFor(Random& rng) {
    QString twelve = QStringLiteral("480");
    for (int i = 0; i < 9; ++i)
        twelve += QChar(u'0' + rng.below(10));
    return twelve + QChar(u'0' + ean13CheckDigit(twelve));
}

// Pads with zeros on the left, so 7 becomes "000007". A number with more than six digits is not
// cut but comes out longer.
QString sixDigits(int n) {
    return QStringLiteral("%1").arg(n, 6, 10, QChar(u'0'));
}

// Works in two passes. The first makes the products row by row with their brand, cost and
// supplier; the second adds what depends on a finished product. The generator is shared, so the
// order of the loops and of the draws inside them is part of the result.
std::vector<Product> buildProducts() {
    // The constant seed ties the demo data to the tables and the order of draws rather than to the
    // time of the run.
    Random rng(20240701);
    std::vector<Product> list;
    QHash<QString, int> genericIds;
    // generics() is built from the same Medicines table and does not call products(), so it can be
    // used safely while the product list is still being made.
    for (const Code& g : generics())
        genericIds.insert(g.text, g.id);

    // The single place where codes are given. The code is the position in the list counted from 1,
    // so codes have no gaps and follow the order of insertion.
    const auto add = [&](Product p) {
        // The size is read before the push, so the first product gets 000001.
        p.code = sixDigits(int(list.size()) + 1);
        list.push_back(std::move(p));
    };

    for (const GenericLine& line : Medicines) {
        const QString flags = QLatin1String(line.flags);
        for (const QString& presentation : QString::fromLatin1(line.presentations).split(u'|')) {
            // Starts from default values; what this loop does not set, such as vat, stays at its
            // default.
            Product p{};
            p.name = QLatin1String(line.generic) + u' ' + presentation;
            // Looked up by the full name, so the name must be set first.
            const Form& form = formOf(p.name);
            // An antibiotic in an infusion bag is handled like any injectable.
            p.kind = form.kind == Kind::Fluid ? Kind::Injectable : form.kind;
            // Brand, list cost and supplier are drawn in this order, three draws for each
            // medicine. Swapping them would change the demo data.
            p.brand = QLatin1String(MedicineBrands[rng.below(int(std::size(MedicineBrands)))]);
            // Gives, for example, "ZENTRA - BOX OF 100" for a tablet of that brand.
            p.description = p.brand + QStringLiteral(" - ") + QLatin1String(form.pack);
            p.route = QLatin1String(form.route);
            // value() would give 0 for an unknown name, but each name here is in the map because
            // both come from the same table.
            p.genericId = genericIds.value(QLatin1String(line.generic));
            p.groupCode = line.group;
            p.dangerous = flags.contains(u'D');
            // The flag covers drugs filed under another group, such as HYDRALAZINE under
            // Cardiovascular.
            p.emergency = flags.contains(u'E') || line.group == Emergency;
            p.obstetric = flags.contains(u'O');
            p.inactive = flags.contains(u'X');
            // V is tested before D, so a row with both flags would be classed as a vaccine while
            // p.dangerous stayed true.
            p.classificationId = flags.contains(u'V') ? Vaccine
                                 : p.dangerous        ? DangerousDrug
                                                      : Medicine;
            p.category = QStringLiteral("MEDICINE");
            p.unitOfMeasureId = form.unit;
            p.packing = form.packing;
            p.listCost = money(rng, form.minCost, form.maxCost);
            p.lotTracked = form.kind == Kind::Injectable || flags.contains(u'V');
            p.seniorDiscounted = true;
            p.supplierId =
                QLatin1String(MedicineSuppliers[rng.below(int(std::size(MedicineSuppliers)))]);
            // The second pass derives the new code from this one by dropping the dashes and adding
            // a zero: "5-10-100" becomes "5101000".
            p.glCode = QStringLiteral("5-10-100");
            p.medicareType = QStringLiteral("DRUGS AND MEDICINES");
            add(std::move(p));
        }
    }
    // Fluids have no flags column, so what varies for medicines is set the same for every row
    // here. No generic id is set, since these names are not in generics().
    for (const char* fluid : Fluids) {
        Product p{};
        p.name = QLatin1String(fluid);
        const Form& form = formOf(p.name);
        // Set outright rather than taken from the form: the dextrose and sterile water vials would
        // otherwise count as injectables.
        p.kind = Kind::Fluid;
        // Brand and supplier are fixed, so the list cost is the only draw a fluid takes in this
        // pass.
        p.brand = QStringLiteral("NORTHGATE");
        p.description = p.brand + QStringLiteral(" - ") + QLatin1String(form.pack);
        p.route = QStringLiteral("INJECTABLE");
        p.groupCode = FluidsElectrolytes;
        p.classificationId = IvFluid;
        p.category = QStringLiteral("IV FLUID");
        p.unitOfMeasureId = form.unit;
        p.packing = form.packing;
        // Uses its own range instead of the form's, which for a vial would reach 3500.
        p.listCost = money(rng, 35, 180);
        p.lotTracked = true;
        p.seniorDiscounted = true;
        // Every fluid counts as both an emergency and an obstetric item.
        p.emergency = true;
        p.obstetric = true;
        p.supplierId = QStringLiteral("1010");
        p.glCode = QStringLiteral("5-10-110");
        p.medicareType = QStringLiteral("DRUGS AND MEDICINES");
        add(std::move(p));
    }
    // Supplies get no route and no generic id, and the lot tracking and senior discount fields are
    // left at their defaults.
    for (const SupplyLine& line : Supplies) {
        Product p{};
        p.name = QLatin1String(line.name);
        // Follows the group, not the classification, so povidone iodine becomes Surgical although
        // it is classed as an antiseptic.
        p.kind = line.group == SurgicalSupplies     ? Kind::Surgical
                 : line.group == LaboratorySupplies ? Kind::Laboratory
                                                    : Kind::Supply;
        p.brand = QLatin1String(SupplyBrands[rng.below(int(std::size(SupplyBrands)))]);
        // SYRINGE 3ML, packed by 100, reads "BOX OF 100" after the brand. Items with packing 1
        // read "PER PIECE" whatever their unit is, box, set and bottle included.
        p.description = p.brand + QStringLiteral(" - ") +
                        (line.packing > 1 ? QStringLiteral("BOX OF %1").arg(line.packing)
                                          : QStringLiteral("PER PIECE"));
        p.groupCode = line.group;
        p.classificationId = line.classification;
        // Chosen by the same tests as the kind above; a new supply group needs a case in both
        // places, or it falls to the medical supply values.
        p.category = line.group == SurgicalSupplies     ? QStringLiteral("SURGICAL SUPPLY")
                     : line.group == LaboratorySupplies ? QStringLiteral("LABORATORY SUPPLY")
                                                        : QStringLiteral("MEDICAL SUPPLY");
        p.unitOfMeasureId = line.unit;
        p.packing = line.packing;
        // Items packed in numbers stay between 2 and 60, single ones between 2 and 450.
        p.listCost = money(rng, 2, line.packing > 1 ? 60 : 450);
        p.inactive = QLatin1String(line.flags).contains(u'X');
        // Depends on the classification, so surgical, antiseptic and laboratory items are not
        // marked.
        p.emergency = line.classification == MedicalSupply;
        // Laboratory items always come from one supplier and skip this draw, so they use two draws
        // in this pass where other supplies use three.
        p.supplierId =
            line.group == LaboratorySupplies
                ? QStringLiteral("1011")
                : QLatin1String(SupplySuppliers[rng.below(int(std::size(SupplySuppliers)))]);
        p.glCode = QStringLiteral("5-10-200");
        p.medicareType = QStringLiteral("SUPPLIES");
        // Set for supplies only; medicines and fluids keep the default.
        p.vat = 12;
        add(std::move(p));
    }

    // Runs after all rows exist, so changing the draws in this loop leaves the brands, list costs
    // and suppliers above untouched. It must go by reference, as it fills in the products in
    // place.
    for (Product& p : list) {
        // A few supplies come without a barcode of their own.
        const bool noBarcode = p.kind >= Kind::Supply && rng.below(8) == 0;
        // Only products from Kind::Supply upwards can lack a barcode. The && stops early for the
        // others, so they use no draw for the question, and a product without a barcode skips the
        // nine digit draws.
        p.barcode = noBarcode ? QString() : barcodeFor(rng);
        // Varies the list cost by a factor that starts at 0.96 and grows by up to 0.08 with the
        // draw, then rounds to four decimals. A list cost of 12.35 and a draw of 0.25 give 12.35 *
        // 0.98 = 12.1030.
        p.averageCost = std::round(p.listCost * (0.96 + 0.08 * rng.unit()) * 10000.0) / 10000.0;
        // Like the barcode test, this relies on the order of the Kind values: the supply kinds
        // must come from Supply onwards and the medicine and fluid kinds before it.
        p.markupIn = p.kind >= Kind::Supply ? 20 : 25;
        p.markupOut = p.kind >= Kind::Supply ? 30 : 35;
        // One of three equally placed outcomes gives NON-ESSENTIAL, so about a third of the
        // products get it, whatever their kind.
        p.medicareCategory =
            rng.below(3) == 0 ? QStringLiteral("NON-ESSENTIAL") : QStringLiteral("ESSENTIAL");
        // The new chart of accounts is not yet mapped for every item.
        if (rng.below(6) != 0) p.newGlCode = QString(p.glCode).remove(u'-') + QStringLiteral("0");
    }
    return list;
}

} // namespace

// Each code is the entry's position counted from 1, in two digits. locationAt() depends on that to
// continue the numbering past the end, so new entries belong at the end with the next code.
const std::vector<Location>& locations() {
    static const std::vector<Location> list = {
        {"01", "MAIN PHARMACY", "PHARMACY"},
        {"02", "OR PHARMACY", "PHARMACY"},
        {"03", "ER SUPPLY ROOM", "STOCK ROOM"},
        {"04", "WARD 3 NURSING STATION", "NURSING STATION"},
        {"05", "CENTRAL SUPPLY", "SUPPLY"},
        {"06", "ICU STOCK ROOM", "STOCK ROOM"},
        {"07", "OUTPATIENT PHARMACY", "PHARMACY"},
        {"08", "DELIVERY ROOM", "STOCK ROOM"},
        {"09", "PEDIATRIC WARD NURSING STATION", "NURSING STATION"},
        {"10", "DIALYSIS UNIT", "STOCK ROOM"},
        {"11", "LABORATORY STOCK ROOM", "STOCK ROOM"},
        {"12", "RADIOLOGY SUPPLY ROOM", "STOCK ROOM"},
    };
    return list;
}

// Fewer than the twelve entries of locations(), so counting up to this number covers codes 01 to
// 08.
int demoLocationCount() {
    return 8;
}

// Takes an index counted from 0, which must not be negative. Inside the list it gives the named
// entry; beyond it, it makes up a stock room, so any number of locations can be asked for.
// Returned by value because a made-up one is stored nowhere.
Location locationAt(int index) {
    const auto& list = locations();
    if (index < int(list.size())) return list[size_t(index)];
    // Index 12, the first past the list, gives code "13" and the name "STOCK ROOM 13". From index
    // 99 on the code has three digits.
    const QString code = QStringLiteral("%1").arg(index + 1, 2, 10, QChar(u'0'));
    return {code, QStringLiteral("STOCK ROOM ") + code, QStringLiteral("STOCK ROOM")};
}

const std::vector<User>& users() {
    static const std::vector<User> list = {
        {"DEMO", "DEMO USER", ""},         {"ADMIN", "SYSTEM ADMINISTRATOR", "A"},
        {"10023", "MARIA L. SANTOS", ""},  {"10045", "JOSE P. REYES", ""},
        {"10078", "ANA M. DELA CRUZ", ""},
    };
    return list;
}

// Has a row for each Unit value, so that the unit of every product can be found here. A value
// added to the enum needs a row too, and 20 is already taken.
const std::vector<Code>& unitsOfMeasure() {
    static const std::vector<Code> list = {
        {Tablet, "TABLET", ""},
        {Capsule, "CAPSULE", ""},
        {Bottle, "BOTTLE", ""},
        {Vial, "VIAL", ""},
        {Ampule, "AMPULE", ""},
        {Nebule, "NEBULE", ""},
        {Tube, "TUBE", ""},
        {Bag, "BAG", ""},
        {Sachet, "SACHET", ""},
        {Piece, "PIECE", ""},
        {Box, "BOX", ""},
        {Pack, "PACK", ""},
        {Roll, "ROLL", ""},
        {Pair, "PAIR", ""},
        {Set, "SET", ""},
        {Pen, "PEN", ""},
        {Suppository, "SUPPOSITORY", ""},
        {Inhaler, "INHALER", ""},
        {PrefilledSyringe, "PREFILLED SYRINGE", ""},
        {20, "GALLON", "I"},
    };
    return list;
}

// Covers each Classification value that products use; 9 is an extra row without an enum name.
const std::vector<Code>& classifications() {
    static const std::vector<Code> list = {
        {Medicine, "MEDICINE", ""},
        {DangerousDrug, "DANGEROUS DRUG", ""},
        {IvFluid, "IV FLUID", ""},
        {Vaccine, "VACCINE AND BIOLOGICAL", ""},
        {MedicalSupply, "MEDICAL SUPPLY", ""},
        {SurgicalSupply, "SURGICAL SUPPLY", ""},
        {Antiseptic, "ANTISEPTIC AND DISINFECTANT", ""},
        {LaboratorySupply, "LABORATORY SUPPLY", ""},
        {9, "HOUSEKEEPING SUPPLY", "I"},
    };
    return list;
}

// Covers each Group value. The extra row 18 stands outside the enum, and discontinued products do
// not move to it: they keep their own group and are marked by p.inactive.
const std::vector<Code>& groupTypes() {
    static const std::vector<Code> list = {
        {Analgesics, "ANALGESICS AND ANTI-INFLAMMATORY", ""},
        {AntiInfectives, "ANTI-INFECTIVES", ""},
        {Cardiovascular, "CARDIOVASCULAR", ""},
        {Endocrine, "ENDOCRINE AND METABOLIC", ""},
        {Respiratory, "RESPIRATORY", ""},
        {Gastrointestinal, "GASTROINTESTINAL", ""},
        {Cns, "CENTRAL NERVOUS SYSTEM", ""},
        {Anesthetics, "ANESTHETICS", ""},
        {FluidsElectrolytes, "FLUIDS AND ELECTROLYTES", ""},
        {Vitamins, "VITAMINS AND MINERALS", ""},
        {Dermatologicals, "DERMATOLOGICALS", ""},
        {Emergency, "EMERGENCY AND CRITICAL CARE", ""},
        {Obstetric, "OBSTETRIC DRUGS", ""},
        {Hematologic, "HEMATOLOGIC AGENTS", ""},
        {MedicalSupplies, "MEDICAL SUPPLIES", ""},
        {SurgicalSupplies, "SURGICAL SUPPLIES", ""},
        {LaboratorySupplies, "LABORATORY SUPPLIES", ""},
        {18, "DISCONTINUED ITEMS", "I"},
    };
    return list;
}

// The ids are plain literals, and no product refers to them.
const std::vector<Code>& cardTypes() {
    static const std::vector<Code> list = {
        {1, "SENIOR CITIZEN", ""},  {2, "PERSON WITH DISABILITY", ""},
        {3, "HMO MEMBER", ""},      {4, "HOSPITAL EMPLOYEE", ""},
        {5, "CHARITY PATIENT", ""}, {6, "CORPORATE ACCOUNT", "I"},
    };
    return list;
}

// The number after the text is the days until payment is due, 0 where no period applies. "2/10 NET
// 30" keeps only the 30; its discount is found in the text alone.
const std::vector<Terms>& terms() {
    static const std::vector<Terms> list = {
        {1, "CASH ON DELIVERY", 0, ""}, {2, "NET 30 DAYS", 30, ""}, {3, "NET 60 DAYS", 60, ""},
        {4, "NET 90 DAYS", 90, ""},     {5, "2/10 NET 30", 30, ""}, {6, "CONSIGNMENT", 0, "I"},
    };
    return list;
}

// Products refer to these rows by the code in the first field, through the two supplier arrays and
// the literals 1010 and 1011 in buildProducts(). Removing or renaming a code here means changing
// it there as well.
const std::vector<Supplier>& suppliers() {
    static const std::vector<Supplier> list = {
        {"1001", "ALLIED MEDICAL DISTRIBUTORS INC.", "12 SAN MIGUEL AVE., PASIG CITY", "RAMON CRUZ",
         2, ""},
        {"1002", "METRO PHARMA TRADING CORP.", "88 QUEZON BLVD., QUEZON CITY", "LIZA TAN", 3, ""},
        {"1003", "O'NEILL SURGICAL SUPPLY CO.", "4 MABINI ST., MANILA", "PETER O'NEILL", 2, ""},
        {"1004", "PACIFIC HEALTHCARE LOGISTICS", "PORT AREA WAREHOUSE 7, MANILA", "GRACE LIM", 4,
         ""},
        {"1005", "UNITED DRUG WHOLESALERS", "201 RIZAL AVE., CALOOCAN CITY", "EDWIN GO", 2, ""},
        {"1006", "SOUTHERN STAR MEDICAL", "KM 18 SOUTH SUPERHIGHWAY, PARANAQUE", "NENA VILLAR", 1,
         ""},
        {"1007", "GOLDEN CROSS PHARMACEUTICALS", "35 SHAW BLVD., MANDALUYONG CITY", "ARTURO DY", 5,
         ""},
        {"1008", "ISLAND LIFE SCIENCES INC.", "LOT 9 LAGUNA TECHNOPARK, BINAN", "CARMEN UY", 3, ""},
        {"1009", "PRIME CARE MEDICAL SUPPLIES", "77 AURORA BLVD., SAN JUAN", "DENNIS SY", 2, ""},
        {"1010", "NORTHGATE INFUSION PRODUCTS", "NORTHGATE CYBERZONE, MUNTINLUPA", "FE RAMOS", 4,
         ""},
        {"1011", "EVERGREEN DIAGNOSTICS", "9 EVERGREEN ST., MAKATI CITY", "JOY PASCUAL", 2, "I"},
        {"1012", "CONTINENTAL LABORATORIES", "150 EDSA, MANDALUYONG CITY", "MARK CHUA", 6, ""},
    };
    return list;
}

// Derives the generic names from Medicines instead of keeping a second table, so the two cannot
// drift apart. Ids count from 1 in order of first appearance: PARACETAMOL is 1, IBUPROFEN 2.
const std::vector<Code>& generics() {
    // A lambda called on the spot lets the list be filled in steps and still be const and built
    // only once.
    static const std::vector<Code> list = [] {
        std::vector<Code> g;
        QStringList seen;
        for (const GenericLine& line : Medicines) {
            const QString name = QLatin1String(line.generic);
            // A name listed again keeps its first id, and only the flags of its first row decide
            // the mark below.
            if (seen.contains(name)) continue;
            seen.append(name);
            // Marks the whole generic, as with RANITIDINE, whose X also makes both of its
            // presentations inactive products.
            const bool withdrawn = QLatin1String(line.flags).contains(u'X');
            // The size is read before the push, so ids have no gaps even when a repeated name was
            // skipped.
            g.push_back(
                {int(g.size()) + 1, name, withdrawn ? QStringLiteral("1") : QStringLiteral("0")});
        }
        return g;
    }();
    return list;
}

// The first call does all the work of building; later calls return the same list, so references to
// its products stay valid until the program ends.
const std::vector<Product>& products() {
    static const std::vector<Product> list = buildProducts();
    return list;
}

// Reasons for a count below the recorded stock. "PHYSICAL COUNT VARIANCE" also stands in
// gainPurposes(), so that text alone does not tell a loss from a gain.
const std::vector<QString>& lossPurposes() {
    static const std::vector<QString> list = {
        "EXPIRED ITEMS REMOVED",
        "DAMAGED IN STORAGE",
        "BROKEN VIALS",
        "UNRECORDED ISSUANCE TO WARD",
        "TEMPERATURE EXCURSION - DISCARDED",
        "RECALLED BY SUPPLIER",
        "PILFERAGE - INCIDENT REPORT FILED",
        "PHYSICAL COUNT VARIANCE",
    };
    return list;
}

// Reasons for a count above the recorded stock; shorter than the loss list, so an index valid
// there may be out of range here.
const std::vector<QString>& gainPurposes() {
    static const std::vector<QString> list = {
        "COUNTING ERROR LAST CYCLE",   "FOUND DURING INVENTORY",
        "UNRECORDED RETURN FROM WARD", "WRONG ITEM CODE USED ON ISSUANCE",
        "PHYSICAL COUNT VARIANCE",
    };
    return list;
}

// Reasons for requesting stock rather than correcting it, kept apart from the two adjustment
// lists.
const std::vector<QString>& requisitionPurposes() {
    static const std::vector<QString> list = {
        "REPLENISHMENT OF WARD STOCK", "OR CASE REQUIREMENTS", "ER STOCK REPLENISHMENT",
        "ICU PATIENT REQUIREMENT",     "EMERGENCY USE",        "DELIVERY ROOM STOCK",
        "MONTHLY FLOOR STOCK",
    };
    return list;
}

// Weights the digits 1, 3, 1, 3 and so on from the left. For "480123456789" the sum is 24 + 3 * 33
// = 123, so the check digit is 7. Characters must be digits, since digitValue() gives -1 for
// others.
int ean13CheckDigit(const QString& twelveDigits) {
    int sum = 0;
    // Digits after the twelfth are ignored, so a full 13-digit code can be passed to recompute its
    // last digit; a shorter string is summed as far as it goes.
    for (int i = 0; i < 12 && i < twelveDigits.size(); ++i)
        sum += twelveDigits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    // The outer remainder matters when the sum is a multiple of 10: 10 - 0 would give 10, which is
    // not a single digit, and becomes 0.
    return (10 - sum % 10) % 10;
}

} // namespace countwell::kit::catalog
