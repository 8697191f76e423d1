// The demo company's people, things and settings.
#include "demo/catalog.h"

namespace vma::demo {

// Holds the fixed data of the demo company as constant tables: its own details, customer groups,
// payment categories, customers, suppliers, stock items and recurring bills. Each function builds
// its table on the first call and afterwards returns a reference to that same object, so callers
// share it and must copy it to change anything. The tables refer to one another by plain numbers
// that nothing here checks: customers name a group, suppliers name a category, and bills name a
// supplier by position. A row moved or renumbered in one table therefore has to be followed
// through the others.
const Owner& DemoOwner() {
  // The values are matched to the fields by position alone, and nearly all are text, so two
  // swapped neighbours would still compile and simply show up in the wrong place. The rates are
  // text as well, not numbers. Some of these details are repeated further down: the digits of the
  // phone number are the account reference of the telephone supplier, and the street number recurs
  // in the references of the utility and rent suppliers and in the text of the rent bill. Change
  // them together.
  static const Owner owner = {
      "Northfield Hardware & Garden", "Attn: Accounts Payable", "214 Mill Street", "Northfield, MN 55057",
      "(507) 555-0142",
      // Interest per month on amounts 30, 60 and 90 days late, and the sales tax.
      "1.5", "1.5", "1.5", "7.5",
      // Archive copies and reports printed to Disk go to a directory of their own.
      "ARCHIVE"};
  return owner;
}

// The numbers start at 0 and follow the order of the rows, so here a group's number is also its
// position: group 4 is groups[4]. The customers use 1 to 6; no customer has 0, the counter sales.
// The last field is blank in each row, while the categories, which share this row type, carry a
// letter there.
const std::vector<GroupName>& LedgerGroups() {
  static const std::vector<GroupName> groups = {
      {0, "Counter Sales", ' '}, {1, "Contractors", ' '}, {2, "Landscapers", ' '},   {3, "Property Mgmt", ' '},
      {4, "Farms & Ranches", ' '}, {5, "Residential", ' '}, {6, "Schools & Town", ' '},
  };
  return groups;
}

// These numbers start at 1, unlike the ledger groups, so a category's position is one less than
// its number: category 4, the rent, is categories[3]. Code that looks up either table by position
// must allow for that difference. The letter is 'A' for merchandise and equipment, 'L' for the
// truck loan and 'E' for the other seven. Each of the ten categories is used by at least one
// supplier.
const std::vector<GroupName>& DisbursementCategories() {
  static const std::vector<GroupName> categories = {
      {1, "Merchandise", 'A'}, {2, "Freight", 'E'},    {3, "Utilities", 'E'}, {4, "Rent", 'E'},
      {5, "Insurance", 'E'},   {6, "Advertising", 'E'}, {7, "Office", 'E'},    {8, "Equipment", 'A'},
      {9, "Truck Loan", 'L'},  {10, "Repairs", 'E'},
  };
  return categories;
}

// The number after the phone is the customer's group in LedgerGroups; a new row must use one that
// exists there. The rows run in group order, and by name within the first five groups, but the
// last group is not sorted, so no search may count on the names being in order. People's names are
// written surname first and have an empty second field, which readers must accept. Habits are
// mixed within each group, and kNever is given to just two customers, one in group 2 and one in
// group 5.
const std::vector<Customer>& Customers() {
  using H = Habit;
  static const std::vector<Customer> customers = {
      {"Anderson Custom Homes", "Attn: Karen Anderson", "1880 Division Street", "Northfield, MN 55057",
       "(507) 555-0187", 1, 15000, H::kPrompt},
      {"Bridgewater Builders Inc.", "Tom Halvorsen", "52 Water Street S", "Northfield, MN 55057",
       "(507) 555-0133", 1, 12000, H::kPartial},
      {"Cannon River Remodeling", "Luis Ortega", "417 Maple Avenue", "Dundas, MN 55019", "(507) 555-0168", 1,
       8000, H::kPrompt},
      {"Dahl & Sons Construction", "Eric Dahl", "9 Industrial Drive", "Faribault, MN 55021", "(507) 555-0121", 1,
       20000, H::kSlow},
      {"Evergreen Framing LLC", "Attn: Office", "3310 Hwy 3 South", "Northfield, MN 55057", "(507) 555-0199", 1,
       10000, H::kPrompt},
      {"Fjelstad Roofing", "Per Fjelstad", "220 Linden Street", "Northfield, MN 55057", "(507) 555-0114", 1, 6000,
       H::kPartial},
      {"Gundersen Electric", "Sue Gundersen", "1405 Jefferson Pkwy", "Northfield, MN 55057", "(507) 555-0176", 1,
       5000, H::kPrompt},
      {"Hillcrest Plumbing", "Dan Moravec", "88 Hillcrest Road", "Lonsdale, MN 55046", "(507) 555-0150", 1, 5000,
       H::kSlow},
      {"Ironwood Landscape Design", "Maria Kowalski", "6120 Cedar Avenue", "Farmington, MN 55024",
       "(651) 555-0193", 2, 9000, H::kPrompt},
      {"Juniper Lawn & Tree", "Ray Lindqvist", "15 Juniper Lane", "Northfield, MN 55057", "(507) 555-0129", 2,
       4000, H::kPartial},
      {"Kettle Creek Gardens", "Anne Schultz", "27400 Kettle Creek Tr", "Nerstrand, MN 55053", "(507) 555-0162", 2,
       6000, H::kPrompt},
      {"Lakeside Grounds Care", "Attn: Billing", "400 Lake Street W", "Faribault, MN 55021", "(507) 555-0118", 2,
       7000, H::kSlow},
      {"Meadowlark Nursery", "Joan Becker", "8101 Hall Avenue", "Northfield, MN 55057", "(507) 555-0143", 2, 5000,
       H::kPrompt},
      {"Nelson Snow & Mow", "Chris Nelson", "61 Fourth Street E", "Dundas, MN 55019", "(507) 555-0185", 2, 3000,
       H::kNever},
      {"Oak Ridge Apartments", "Property Manager", "1200 Oak Ridge Drive", "Northfield, MN 55057",
       "(507) 555-0107", 3, 8000, H::kPrompt},
      {"Prairie Creek Townhomes", "HOA Treasurer", "33 Prairie Creek Circle", "Northfield, MN 55057",
       "(507) 555-0171", 3, 6000, H::kPartial},
      {"Riverview Property Group", "Attn: Maintenance", "701 Riverview Drive", "Faribault, MN 55021",
       "(507) 555-0138", 3, 10000, H::kPrompt},
      {"Stonebridge Rentals", "Gail Peterson", "18 Stonebridge Road", "Northfield, MN 55057", "(507) 555-0155", 3,
       4000, H::kSlow},
      {"Tower View Senior Living", "Facilities Dept.", "905 Tower Drive", "Northfield, MN 55057", "(507) 555-0126",
       3, 7000, H::kPrompt},
      {"Upland Dairy Farm", "Hans Vogel", "11350 Upland Trail", "Dennison, MN 55018", "(507) 555-0190", 4, 6000,
       H::kPartial},
      {"Valley View Orchard", "Lisa Brandt", "9790 Garrett Avenue", "Northfield, MN 55057", "(507) 555-0164", 4,
       5000, H::kPrompt},
      {"Wagner Family Farms", "Otto Wagner", "4250 120th Street W", "Northfield, MN 55057", "(507) 555-0111", 4,
       8000, H::kSlow},
      {"Wheatfield Grain Co-op", "Attn: Purchasing", "1 Elevator Road", "Randolph, MN 55065", "(507) 555-0148", 4,
       9000, H::kPrompt},
      {"Yellow Barn Horse Ranch", "Jill Sorensen", "30210 Cody Lake Road", "Northfield, MN 55057",
       "(507) 555-0183", 4, 3000, H::kPartial},
      {"Abbott, Margaret", "", "412 Union Street", "Northfield, MN 55057", "(507) 555-0132", 5, 1500,
       H::kPrompt},
      {"Bergstrom, Lars & Ingrid", "", "1720 Cherry Lane", "Northfield, MN 55057", "(507) 555-0177", 5, 2000,
       H::kPartial},
      {"Carlson, Peter", "", "305 Nevada Street", "Northfield, MN 55057", "(507) 555-0109", 5, 1000, H::kPrompt},
      {"Delgado, Rosa", "", "88 Sumner Street E", "Northfield, MN 55057", "(507) 555-0159", 5, 1500, H::kSlow},
      {"Erickson, Mark", "", "2114 Jefferson Road", "Dundas, MN 55019", "(507) 555-0136", 5, 1000, H::kPrompt},
      {"Fischer, Helen", "", "7 Plum Street", "Northfield, MN 55057", "(507) 555-0191", 5, 1200, H::kNever},
      {"Garcia, Miguel & Ana", "", "940 Woodley Street W", "Northfield, MN 55057", "(507) 555-0124", 5, 1500,
       H::kPrompt},
      {"Hanson, Beth", "", "56 College Street", "Northfield, MN 55057", "(507) 555-0170", 5, 1000, H::kPartial},
      {"Northfield Public Schools", "Buildings & Grounds", "1400 Division Street S", "Northfield, MN 55057",
       "(507) 555-0100", 6, 15000, H::kSlow},
      {"City of Northfield Parks", "Parks Department", "801 Washington Street", "Northfield, MN 55057",
       "(507) 555-0102", 6, 12000, H::kPrompt},
      {"St. Olaf Ave Church", "Trustee: R. Mattson", "110 St. Olaf Avenue", "Northfield, MN 55057",
       "(507) 555-0145", 6, 2500, H::kPartial},
      {"Rice County Fairgrounds", "Fair Board Office", "1628 Second Ave NW", "Faribault, MN 55021",
       "(507) 555-0197", 6, 6000, H::kPrompt},
  };
  return customers;
}

// The order matters here, because MonthlyBills names a supplier by its place in this list, counted
// from 1. Add new suppliers at the end: a row put in at the front would move the rent bill from
// the landlord, now eighth, to the telephone company. The number after the phone is a category of
// DisbursementCategories. The first four suppliers are the merchandise ones, category 1, and the
// rest follow in category order. The last field, the account reference, is empty for two of them,
// so it cannot serve as a key.
const std::vector<Supplier>& Suppliers() {
  static const std::vector<Supplier> suppliers = {
      {"Prairie Hardware Distributors", "Order Desk", "4400 Industrial Blvd", "Minneapolis, MN 55421",
       "(612) 555-0150", 1, "NHG-2041"},
      {"Green Valley Garden Supply", "Customer Service", "1215 County Road 42", "Burnsville, MN 55337",
       "(952) 555-0166", 1, "88-10432"},
      {"Twin Rivers Lumber Co.", "Yard Office", "600 River Road", "Red Wing, MN 55066", "(651) 555-0112", 1,
       "NORTHF01"},
      {"Heartland Paint & Coatings", "Dealer Accounts", "77 Commerce Street", "Owatonna, MN 55060",
       "(507) 555-0131", 1, "D-5519"},
      {"Cannon Freight Lines", "Billing", "2900 Freight Way", "Faribault, MN 55021", "(507) 555-0122", 2,
       "C-30177"},
      {"Northfield Public Utilities", "Customer Accounts", "801 Washington Street", "Northfield, MN 55057",
       "(507) 555-0101", 3, "214-MILL"},
      {"Riverland Telephone", "Business Office", "15 Bridge Square", "Northfield, MN 55057", "(507) 555-0105", 3,
       "5075550142"},
      {"Mill Street Properties LLC", "Leasing Office", "200 Mill Street", "Northfield, MN 55057",
       "(507) 555-0188", 4, "UNIT 214"},
      {"Dakota Mutual Insurance", "Policy Services", "1 Insurance Plaza", "Mankato, MN 56001", "(507) 555-0140",
       5, "BOP-77120"},
      {"Northfield News", "Advertising Dept.", "115 Fifth Street W", "Northfield, MN 55057", "(507) 555-0173", 6,
       "ADV-3391"},
      {"Campus Office Supply", "Sales", "420 Division Street", "Northfield, MN 55057", "(507) 555-0157", 7,
       "NHG"},
      {"Midwest Equipment Sales", "Used Equipment", "9800 Hwy 52", "Cannon Falls, MN 55009", "(507) 555-0119", 8,
       ""},
      {"First Farmers Bank", "Loan Department", "300 Division Street", "Northfield, MN 55057", "(507) 555-0108",
       9, "LN-604417"},
      {"Bob's Small Engine Repair", "Bob Kjellberg", "12 Railway Street", "Dundas, MN 55019", "(507) 555-0194",
       10, ""},
  };
  return suppliers;
}

// The number after the description runs from 1 to 4, for hardware, garden goods, lumber and paint,
// the same order as the trades of the first four suppliers. The three short texts after it form a
// combination that no other row repeats. Of the two counts, the first is about three times the
// second in each row, as with 24 and 8 for the hammer. The three prices rise from left to right,
// and being text they must be converted before any arithmetic. The item codes are unique and at
// most nine characters long.
const std::vector<Item>& Items() {
  static const std::vector<Item> items = {
      {"HAM-16", "Claw Hammer 16 oz", 1, "1", "A", "2", 24, 8, "9.40", "12.90", "17.99"},
      {"NAIL-8D", "Common Nails 8d 5 lb Box", 1, "1", "B", "1", 60, 20, "6.10", "8.25", "11.49"},
      {"SCR-DK212", "Deck Screws 2-1/2 in 1 lb", 1, "1", "B", "2", 80, 25, "5.20", "7.10", "9.99"},
      {"DRL-18V", "Cordless Drill 18V Kit", 1, "2", "A", "1", 10, 3, "58.00", "79.00", "109.00"},
      {"TAPE-25", "Tape Measure 25 ft", 1, "1", "A", "3", 30, 10, "4.80", "6.90", "9.49"},
      {"LEVEL-24", "Spirit Level 24 in", 1, "1", "A", "4", 12, 4, "11.25", "15.50", "21.99"},
      {"SAW-20", "Hand Saw 20 in", 1, "1", "A", "5", 14, 5, "8.90", "12.20", "16.99"},
      {"GLOVE-LTH", "Leather Work Gloves Pair", 1, "3", "C", "1", 48, 15, "3.95", "5.60", "7.99"},
      {"LOCK-40", "Padlock 40 mm Brass", 1, "3", "C", "2", 20, 6, "5.70", "7.80", "10.99"},
      {"CORD-50", "Extension Cord 50 ft", 1, "2", "B", "3", 16, 5, "12.40", "17.00", "23.49"},
      {"OIL-11", "Penetrating Oil 11 oz", 1, "3", "D", "1", 36, 12, "3.10", "4.40", "5.99"},
      {"LED-60W4", "LED Bulb 60W Four-Pack", 1, "3", "D", "2", 40, 12, "5.60", "7.75", "10.49"},
      {"SEED-GRS7", "Grass Seed Sun/Shade 7 lb", 2, "5", "A", "1", 30, 10, "17.50", "23.00", "31.99"},
      {"FERT-20", "Lawn Fertilizer 20 lb Bag", 2, "5", "A", "2", 40, 12, "12.80", "17.50", "23.99"},
      {"MULCH-BR", "Brown Mulch 2 cu ft Bag", 2, "6", "Y", "D", 120, 40, "2.15", "3.10", "4.49"},
      {"HOSE-50", "Garden Hose 5/8 in 50 ft", 2, "5", "B", "1", 18, 6, "14.20", "19.50", "26.99"},
      {"SPRINKLER", "Oscillating Sprinkler", 2, "5", "B", "2", 15, 5, "8.40", "11.60", "15.99"},
      {"RAKE-24", "Leaf Rake 24 in Poly", 2, "5", "C", "1", 20, 6, "7.30", "10.00", "13.99"},
      {"SHOVEL-RP", "Round Point Shovel", 2, "5", "C", "2", 18, 6, "13.60", "18.70", "25.99"},
      {"POT-12", "Clay Pot 12 in", 2, "6", "A", "1", 36, 12, "4.60", "6.40", "8.99"},
      {"SOIL-40", "Potting Soil 40 qt Bag", 2, "6", "Y", "C", 60, 20, "4.90", "6.80", "9.49"},
      {"WHLBARROW", "Wheelbarrow 6 cu ft Steel", 2, "6", "Y", "A", 6, 2, "52.00", "71.00", "97.99"},
      {"2X4-8", "Stud 2x4x8 ft SPF", 3, "9", "Y", "1", 300, 100, "2.35", "3.20", "4.29"},
      {"2X6-10", "Lumber 2x6x10 ft No. 2", 3, "9", "Y", "2", 120, 40, "6.90", "9.40", "12.79"},
      {"PLY-12", "Plywood 1/2 in 4x8 Sheathing", 3, "9", "Y", "3", 60, 20, "17.40", "23.60", "31.99"},
      {"POST-4X4", "Treated Post 4x4x8 ft", 3, "9", "Y", "4", 80, 25, "8.60", "11.70", "15.99"},
      {"PNT-INT", "Interior Paint Eggshell Gal", 4, "4", "A", "1", 40, 12, "16.90", "23.00", "32.99"},
      {"PNT-EXT", "Exterior Paint Satin Gal", 4, "4", "A", "2", 36, 12, "19.80", "26.90", "38.99"},
      {"PRIMER", "Primer Sealer 1 Gal", 4, "4", "A", "3", 24, 8, "12.50", "17.00", "23.99"},
      {"BRUSH-3", "Angled Sash Brush 3 in", 4, "4", "B", "1", 30, 10, "4.40", "6.10", "8.49"},
      {"ROLLER-9", "Roller Kit 9 in, Tray", 4, "4", "B", "2", 24, 8, "6.20", "8.50", "11.99"},
      {"CAULK-W", "Acrylic Caulk White 10 oz", 4, "4", "B", "3", 48, 15, "1.80", "2.50", "3.49"},
  };
  return items;
}

// The first number is a place in Suppliers counted from 1, so a reader has to subtract one: 6 is
// suppliers[5], the utility company, whose category 3 is Utilities. The second number runs from 1
// to 25 and the rows are not sorted by it. The third is 1 except for the insurance, 3, and the
// mower service, 4. Amounts are whole numbers here, not text as in Items. The last number is 0 for
// the rent, the loan and the insurance, and in the other rows it is smaller than the amount before
// it, as with 4000 against 6500.
const std::vector<MonthlyBill>& MonthlyBills() {
  static const std::vector<MonthlyBill> bills = {
      {8, 1, 1, "Store rent, 214 Mill St", 245000, 0},
      {6, 8, 1, "Electric and water service", 41235, 12000},
      {7, 12, 1, "Telephone and internet", 8995, 1000},
      {13, 15, 1, "Truck loan installment", 61240, 0},
      {10, 20, 1, "Newspaper advertising", 18000, 6000},
      {11, 18, 1, "Receipt paper, toner", 6500, 4000},
      {5, 25, 1, "Freight on deliveries", 15000, 8000},
      {9, 15, 3, "Business insurance premium", 128500, 0},
      {14, 22, 4, "Mower and blower service", 14000, 6000},
  };
  return bills;
}

}  // namespace vma::demo
