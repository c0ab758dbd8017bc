{==============================================================================}
{  Inventory - stock keeping core for the warehouse back office                }
{                                                                              }
{  Holds the item master, the stock levels per location, the movement         }
{  journal and the valuation routines.  Nothing in here touches the user      }
{  interface, so the nightly batch jobs link this unit as well.               }
{                                                                              }
{  Revision notes                                                              }
{    - location addresses became a variant record (bin / floor / external)    }
{    - kit items explode into their components on issue, not on receipt       }
{    - valuation switched to weighted average; FIFO kept for the auditors     }
{    - CSV import accepts ';' only, the ',' variant broke on decimal commas   }
{==============================================================================}

unit Inventory;

{$H+}
{$B-}   // short-circuit boolean evaluation, the lookups below rely on it

interface

uses
  SysUtils, Classes;

const
  MaxLocations      = 32;
  MaxPriceBreaks    = 8;
  SkuLength         = 12;
  DefaultCurrency   = 'EUR';
  FieldSeparator    = ';';
  QuoteChar         = '"';
  CRLF              = #13#10;
  TabChar           = #9;
  NoLocation        = -1;
  HashBuckets       = 251;     { prime, keep it that way }
  MaxReorderDays    = 365;
  StockEpsilon      = 0.0005;
  SafetyFactor      = 0.25;    // extra stock on top of lead time demand
  JournalMagic      = $4A524E4C;  // 'JRNL' read backwards
  JournalVersion    = $0103;

type
  { units of measure understood by the ledger }
  TStockUnit = (suEach, suPair, suBox, suCarton, suPallet, suKilogram,
    suGram, suLitre, suMetre, suSquareMetre);

  TItemCategory = (icRawMaterial, icComponent, icSubAssembly, icFinishedGood,
    icConsumable, icPackaging, icService);
  TItemCategories = set of TItemCategory;

  TItemFlag = (ifActive, ifSerialised, ifBatchTracked, ifPerishable,
    ifHazardous, ifFragile, ifKit, ifDiscontinued, ifOnHold);
  TItemFlags = set of TItemFlag;

  TMovementKind = (mkReceipt, mkIssue, mkTransfer, mkAdjustment, mkReturn,
    mkWriteOff, mkStocktake);
  TMovementKinds = set of TMovementKind;

  TValuationMethod = (vmAverage, vmFifo, vmStandard);

  TLocationKind = (lkBin, lkFloor, lkQuarantine, lkExternal);

  TSkuString = string[SkuLength];
  TCharSet = set of Char;

  (* A location is either a bin in a racking aisle, a marked square on the
     floor (quarantine uses the same grid), or stock that physically sits
     at a partner - consignment stock, repairs, that kind of thing. *)
  TLocationAddress = record
    Warehouse: Word;
    case Kind: TLocationKind of
      lkBin:        (Aisle: Char; Rack: Byte; Shelf: Byte; Slot: Byte);
      lkFloor,
      lkQuarantine: (ZoneX, ZoneY: SmallInt);
      lkExternal:   (PartnerId: LongInt; PartnerRef: string[15]);
  end;
  PLocationAddress = ^TLocationAddress;

  TStockLevel = record
    Location: TLocationAddress;
    OnHand: Double;
    Allocated: Double;
    OnOrder: Double;
    LastCounted: TDateTime;
  end;
  PStockLevel = ^TStockLevel;
  TStockLevels = array of TStockLevel;

  TPriceBreak = packed record
    MinQty: Double;
    UnitPrice: Currency;
  end;
  TPriceBreaks = array of TPriceBreak;

  TMonthTotals = array[1..12] of Currency;

  { a FIFO cost layer; the layers of one item form a singly linked list,
    oldest first }
  PCostLayer = ^TCostLayer;
  TCostLayer = record
    Received: TDateTime;
    Quantity: Double;
    UnitCost: Currency;
    Next: PCostLayer;
  end;

  EInventoryError = class(Exception);
  EItemNotFound = class(EInventoryError);
  EInvalidSku = class(EInventoryError);

  EStockShortage = class(EInventoryError)
  private
    FSku: string;
    FRequested: Double;
    FAvailable: Double;
  public
    constructor CreateShort(const ASku: string; ARequested, AAvailable: Double);
    property Sku: string read FSku;
    property Requested: Double read FRequested;
    property Available: Double read FAvailable;
  end;

  TInventoryItem = class;
  TInventory = class;

  TItemNotifyEvent = procedure(Sender: TObject; Item: TInventoryItem) of object;
  TShortageEvent = procedure(Sender: TObject; Item: TInventoryItem;
    Requested, Available: Double; var Allow: Boolean) of object;
  TItemCompare = function(A, B: TInventoryItem): Integer;

  { ---- base class for everything that lives in the ledger ---- }

  TInventoryObject = class(TObject)
  private
    FId: Integer;
    FModified: Boolean;
    FOwner: TInventory;
  protected
    procedure Changed; virtual;
    function GetDisplayName: string; virtual; abstract;
  public
    constructor Create(AOwner: TInventory); virtual;
    function Validate(Errors: TStrings): Boolean; virtual; abstract;
    class function NextId: Integer;
    property Id: Integer read FId;
    property Owner: TInventory read FOwner;
    property Modified: Boolean read FModified write FModified;
    property DisplayName: string read GetDisplayName;
  end;

  TInventoryObjectClass = class of TInventoryObject;

  { ---- item master ---- }

  TInventoryItem = class(TInventoryObject)
  private
    FSku: TSkuString;
    FDescription: string;
    FCategory: TItemCategory;
    FFlags: TItemFlags;
    FStockUnit: TStockUnit;
    FUnitCost: Currency;
    FStandardCost: Currency;
    FListPrice: Currency;
    FReorderPoint: Double;
    FReorderQty: Double;
    FLeadTimeDays: Integer;
    FLevels: TStockLevels;
    FPriceBreaks: TPriceBreaks;
    FCostLayers: PCostLayer;
    FNotes: TStringList;
    FSalesByMonth: TMonthTotals;
    function GetLevelCount: Integer;
    function GetLevel(Index: Integer): PStockLevel;
    function GetQuantity(Index: Integer): Double;
    procedure SetQuantity(Index: Integer; const Value: Double);
    procedure SetDescription(const Value: string);
    procedure SetFlags(const Value: TItemFlags);
    function GetFlag(AFlag: TItemFlag): Boolean;
    procedure SetFlag(AFlag: TItemFlag; Value: Boolean);
  protected
    function GetDisplayName: string; override;
    function FindLevel(const Loc: TLocationAddress): Integer;
    function AddLevel(const Loc: TLocationAddress): Integer;
    procedure PushCostLayer(Qty: Double; Cost: Currency); virtual;
    function ConsumeCostLayers(Qty: Double): Currency; virtual;
    procedure ClearCostLayers;
  public
    constructor Create(AOwner: TInventory); override;
    constructor CreateItem(AOwner: TInventory; const ASku, ADescription: string;
      ACategory: TItemCategory; AUnit: TStockUnit = suEach);
    destructor Destroy; override;
    function Validate(Errors: TStrings): Boolean; override;
    procedure Assign(Source: TInventoryItem); virtual;
    procedure Receive(const Loc: TLocationAddress; Qty: Double;
      Cost: Currency); virtual;
    procedure Issue(const Loc: TLocationAddress; Qty: Double;
      out CostOfIssue: Currency); virtual;
    function Available: Double;
    function NeedsReorder: Boolean;
    function PriceFor(Qty: Double): Currency;
    procedure SetPriceBreaks(const Breaks: array of TPriceBreak);
    procedure AddSale(Month: Integer; Amount: Currency);
    function YearToDateSales(UpToMonth: Integer): Currency;
    function StockValue: Currency;
    class function ValidSku(const S: string): Boolean;
    class function NormaliseSku(const S: string): string;
    property LevelCount: Integer read GetLevelCount;
    property Levels[Index: Integer]: PStockLevel read GetLevel; default;
    property OnHand: Double index 0 read GetQuantity write SetQuantity;
    property Allocated: Double index 1 read GetQuantity write SetQuantity;
    property OnOrder: Double index 2 read GetQuantity write SetQuantity;
    property Flag[AFlag: TItemFlag]: Boolean read GetFlag write SetFlag;
    property Notes: TStringList read FNotes;
  published
    property Sku: TSkuString read FSku;
    property Description: string read FDescription write SetDescription;
    property Category: TItemCategory read FCategory write FCategory default icComponent;
    property Flags: TItemFlags read FFlags write SetFlags;
    property StockUnit: TStockUnit read FStockUnit write FStockUnit default suEach;
    property UnitCost: Currency read FUnitCost;
    property StandardCost: Currency read FStandardCost write FStandardCost;
    property ListPrice: Currency read FListPrice write FListPrice;
    property ReorderPoint: Double read FReorderPoint write FReorderPoint;
    property ReorderQty: Double read FReorderQty write FReorderQty;
    property LeadTimeDays: Integer read FLeadTimeDays write FLeadTimeDays default 14;
  end;

  TSerialisedItem = class(TInventoryItem)
  private
    FSerials: TStringList;
    function GetSerialCount: Integer;
  public
    constructor Create(AOwner: TInventory); override;
    destructor Destroy; override;
    function Validate(Errors: TStrings): Boolean; override;
    procedure Receive(const Loc: TLocationAddress; Qty: Double;
      Cost: Currency); override;
    procedure AddSerial(const Serial: string);
    property SerialCount: Integer read GetSerialCount;
    property Serials: TStringList read FSerials;
  end;

  TKitComponent = record
    Item: TInventoryItem;
    Quantity: Double;
    Optional: Boolean;
  end;

  TKitItem = class(TInventoryItem)
  private
    FComponents: array of TKitComponent;
    function GetComponentCount: Integer;
    function GetComponent(Index: Integer): TKitComponent;
  protected
    function GetDisplayName: string; override;
  public
    constructor Create(AOwner: TInventory); override;
    procedure Issue(const Loc: TLocationAddress; Qty: Double;
      out CostOfIssue: Currency); override;
    procedure AddComponent(AItem: TInventoryItem; AQty: Double;
      AOptional: Boolean = False);
    function BuildableQuantity: Double;
    property ComponentCount: Integer read GetComponentCount;
    property Components[Index: Integer]: TKitComponent read GetComponent;
  end;

  { ---- movements ---- }

  TStockMovement = class(TInventoryObject)
  private
    FKind: TMovementKind;
    FItem: TInventoryItem;
    FQuantity: Double;
    FFrom: TLocationAddress;
    FTo: TLocationAddress;
    FUnitCost: Currency;
    FPosted: Boolean;
    FPostedAt: TDateTime;
    FReference: string;
    FUser: string;
  protected
    function GetDisplayName: string; override;
  public
    function Validate(Errors: TStrings): Boolean; override;
    function Value: Currency;
    function AsText: string;
    property Kind: TMovementKind read FKind write FKind;
    property Item: TInventoryItem read FItem write FItem;
    property Quantity: Double read FQuantity write FQuantity;
    property FromLoc: TLocationAddress read FFrom write FFrom;
    property ToLoc: TLocationAddress read FTo write FTo;
    property UnitCost: Currency read FUnitCost write FUnitCost;
    property Posted: Boolean read FPosted;
    property PostedAt: TDateTime read FPostedAt;
    property Reference: string read FReference write FReference;
    property User: string read FUser write FUser;
  end;

  TMovementFilter = record
    Kinds: TMovementKinds;
    FromDate, ToDate: TDateTime;
    SkuMask: string;
    PostedOnly: Boolean;
  end;

  TMovementJournal = class(TObject)
  private
    FItems: TList;
    FOwner: TInventory;
    function GetCount: Integer;
    function GetMovement(Index: Integer): TStockMovement;
  public
    constructor Create(AOwner: TInventory);
    destructor Destroy; override;
    function Add(AKind: TMovementKind; AItem: TInventoryItem;
      AQty: Double): TStockMovement;
    procedure Delete(Index: Integer);
    procedure Clear;
    function Post(Index: Integer): Boolean;
    function PostAll: Integer;
    function Select(const Filter: TMovementFilter; Dest: TList): Integer;
    procedure SaveToStream(Stream: TStream);
    property Count: Integer read GetCount;
    property Movements[Index: Integer]: TStockMovement read GetMovement; default;
  end;

  { ---- the ledger itself ---- }

  PHashEntry = ^THashEntry;
  THashEntry = record
    Key: string;
    Item: TInventoryItem;
    Next: PHashEntry;
  end;

  TInventory = class(TObject)
  private
    FItems: TList;
    FBuckets: array[0..HashBuckets - 1] of PHashEntry;
    FJournal: TMovementJournal;
    FValuation: TValuationMethod;
    FName: string;
    FOnItemAdded: TItemNotifyEvent;
    FOnShortage: TShortageEvent;
    FUpdateCount: Integer;
    FAllowNegative: Boolean;
    FDefaultLocation: TLocationAddress;
    function GetCount: Integer;
    function GetItem(Index: Integer): TInventoryItem;
    function GetItemBySku(const ASku: string): TInventoryItem;
    function HashOf(const Key: string): Integer;
    procedure HashInsert(AItem: TInventoryItem);
    procedure HashClear;
  protected
    procedure DoItemAdded(AItem: TInventoryItem); virtual;
    function DoShortage(AItem: TInventoryItem;
      Requested, Available: Double): Boolean; virtual;
  public
    constructor Create(const AName: string);
    destructor Destroy; override;
    procedure BeginUpdate;
    procedure EndUpdate;
    function AddItem(AClass: TInventoryObjectClass;
      const ASku, ADescription: string): TInventoryItem;
    procedure Clear;
    function FindItem(const ASku: string): TInventoryItem;
    procedure ReceiveStock(const ASku: string; const Loc: TLocationAddress;
      Qty: Double; Cost: Currency; const Ref: string = '');
    procedure IssueStock(const ASku: string; const Loc: TLocationAddress;
      Qty: Double; const Ref: string = '');
    procedure AdjustStock(const ASku: string; const Loc: TLocationAddress;
      NewQty: Double; const Reason: string);
    function TotalValue: Currency;
    procedure ReorderList(Dest: TStrings; IncludeOnOrder: Boolean = True);
    procedure Sort(Compare: TItemCompare);
    procedure ImportCsv(Lines: TStrings; out Imported, Rejected: Integer);
    procedure ExportCsv(Lines: TStrings);
    property Count: Integer read GetCount;
    property Items[Index: Integer]: TInventoryItem read GetItem; default;
    property ItemBySku[const ASku: string]: TInventoryItem read GetItemBySku;
    property Journal: TMovementJournal read FJournal;
    property Name: string read FName write FName;
    property Valuation: TValuationMethod read FValuation write FValuation;
    property AllowNegative: Boolean read FAllowNegative write FAllowNegative;
    property DefaultLocation: TLocationAddress read FDefaultLocation
      write FDefaultLocation;
    property OnItemAdded: TItemNotifyEvent read FOnItemAdded write FOnItemAdded;
    property OnShortage: TShortageEvent read FOnShortage write FOnShortage;
  end;

  { ---- plain text reports for the line printer ---- }

  TStockReport = class(TObject)
  private
    FInventory: TInventory;
    FLines: TStringList;
    FPageWidth: Integer;
    FPageLength: Integer;
    FLineNo: Integer;
    FPageNo: Integer;
    FTitle: string;
  protected
    procedure Header; virtual;
    procedure Footer; virtual;
    procedure Line(const S: string);
    procedure Separator(Ch: Char = '-');
    function Columns(const Values: array of string;
      const Widths: array of Integer): string;
  public
    constructor Create(AInventory: TInventory);
    destructor Destroy; override;
    procedure Clear;
    procedure BuildValuation; virtual;
    property Lines: TStringList read FLines;
    property PageWidth: Integer read FPageWidth write FPageWidth default 80;
    property PageLength: Integer read FPageLength write FPageLength default 60;
    property Title: string read FTitle write FTitle;
  end;

{ ---- free routines ---- }

function MakeBinAddress(AWarehouse: Word; AAisle: Char; ARack, AShelf,
  ASlot: Byte): TLocationAddress;
function MakeFloorAddress(AWarehouse: Word; X, Y: SmallInt): TLocationAddress;
function MakeExternalAddress(AWarehouse: Word; APartner: LongInt;
  const ARef: string): TLocationAddress;
function SameLocation(const A, B: TLocationAddress): Boolean;
function LocationToStr(const Loc: TLocationAddress): string;
function StrToLocation(const S: string; out Loc: TLocationAddress): Boolean;
function FormatQuantity(Qty: Double; AUnit: TStockUnit): string;
function ConvertUnits(Qty: Double; FromUnit, ToUnit: TStockUnit): Double;
function SkuCheckDigit(const S: string): Char;
function FlagsToStr(const Flags: TItemFlags): string;
function StrToFlags(const S: string): TItemFlags;
function MovementKindName(Kind: TMovementKind): string;
function SplitCsvLine(const S: string; Fields: TStrings): Integer;
function QuoteCsvField(const S: string): string;
procedure LogEvent(const Fmt: string; const Args: array of const);
function DescribeArgs(const Args: array of const): string;
function CompareBySku(A, B: TInventoryItem): Integer;
function PackDate(Year, Month, Day: Word): LongWord;
procedure UnpackDate(Value: LongWord; var Year, Month, Day: Word);
function RotateBits(Value: LongWord; Count: Integer): LongWord;

resourcestring
  SItemNotFound     = 'Item ''%s'' not found';
  SInvalidSku       = 'Invalid stock code ''%s'': it''s either too long or contains bad characters';
  SDuplicateSku     = 'Stock code %s already exists';
  SShortage         = 'Not enough stock for %s: requested %.3f, available %.3f';
  SNegativeQty      = 'Quantity must not be negative';
  SBadLocation      = 'Cannot parse location "%s"';
  SKitRecursion     = 'Kit %s would contain itself';
  SPosted           = 'Movement %d has already been posted';
  SNotAnItem        = 'Class %s is not an inventory item class';

const
  UnitNames: array[TStockUnit] of string = ('ea', 'pr', 'box', 'ctn', 'plt',
    'kg', 'g', 'l', 'm', 'm2');

  CategoryNames: array[TItemCategory] of string = (
    'Raw material',
    'Component',
    'Sub-assembly',
    'Finished good',
    'Consumable',
    'Packaging',
    'Service'
  );

  FlagChars: array[TItemFlag] of Char = ('A', 'S', 'B', 'P', 'H', 'F', 'K', 'D', 'O');

  InboundKinds: TMovementKinds = [mkReceipt, mkReturn];
  OutboundKinds: TMovementKinds = [mkIssue, mkWriteOff];
  StockedCategories: TItemCategories = [icRawMaterial..icFinishedGood, icPackaging];
  DefaultLeadTime: Integer = 14;
  SkuChars: TCharSet = ['A'..'Z', '0'..'9', '-', '_'];

var
  GlobalInventory: TInventory = nil;
  LogLines: TStrings = nil;

threadvar
  LastInventoryError: Integer;
  CurrentUser: string;

implementation

{ ---------------------------------------------------------------------------
  Private types, tables and forward declarations
  --------------------------------------------------------------------------- }

type
  TJournalHeader = packed record
    Magic: LongWord;
    Version: Word;
    Count: LongInt;
    Created: TDateTime;
    Reserved: array[0..15] of Byte;
  end;

  TUnitClass = (ucCount, ucMass, ucVolume, ucLength, ucArea);

const
  UnitClasses: array[TStockUnit] of TUnitClass = (ucCount, ucCount, ucCount,
    ucCount, ucCount, ucMass, ucMass, ucVolume, ucLength, ucArea);

  { factor to the base unit of each class: each, kilogram, litre, metre, m2.
    The pallet figure is the default site's; other sites override it in the
    item notes (see TODO in ConvertUnits) }
  UnitFactors: array[TStockUnit] of Double = (1.0, 2.0, 12.0, 144.0, 1.5E3,
    1.0, 0.001, 1.0, 1.0, 1.0);

  SkuWeights: array[0..11] of Byte = (3, 1, 7, 3, 1, 7, 3, 1, 7, 3, 1, 7);

  KindCodes: array[TMovementKind] of string[3] = ('RCV', 'ISS', 'TRF', 'ADJ',
    'RET', 'WOF', 'CNT');

var
  IdCounter: Integer = 0;

procedure RaiseNotFound(const ASku: string); forward;
function HashString(const S: string): LongWord; forward;

{ ---------------------------------------------------------------------------
  Location helpers
  --------------------------------------------------------------------------- }

function MakeBinAddress(AWarehouse: Word; AAisle: Char; ARack, AShelf,
  ASlot: Byte): TLocationAddress;
begin
  FillChar(Result, SizeOf(Result), 0);
  with Result do
  begin
    Warehouse := AWarehouse;
    Kind := lkBin;
    Aisle := UpCase(AAisle);
    if Aisle < #$41 then
      Aisle := 'A';      // digits and blanks are not aisles
    Rack := ARack;
    Shelf := AShelf;
    Slot := ASlot;
  end;
end;

function MakeFloorAddress(AWarehouse: Word; X, Y: SmallInt): TLocationAddress;
begin
  FillChar(Result, SizeOf(Result), 0);
  Result.Warehouse := AWarehouse; Result.Kind := lkFloor;
  Result.ZoneX := X; Result.ZoneY := Y;
end;

function MakeExternalAddress(AWarehouse: Word; APartner: LongInt;
  const ARef: string): TLocationAddress;
begin
  FillChar(Result,SizeOf(Result),0);
  with Result do begin
    Warehouse:=AWarehouse;
    Kind:=lkExternal;
    PartnerId:=APartner;
    PartnerRef:=Copy(ARef,1,15);
  end;
end;

function SameLocation(const A, B: TLocationAddress): Boolean;
begin
  Result := (A.Warehouse = B.Warehouse) and (A.Kind = B.Kind);
  if not Result then
    Exit;
  case A.Kind of
    lkBin:
      Result := (A.Aisle = B.Aisle) and (A.Rack = B.Rack) and
        (A.Shelf = B.Shelf) and (A.Slot = B.Slot);
    lkFloor, lkQuarantine:
      Result := (A.ZoneX = B.ZoneX) and (A.ZoneY = B.ZoneY);
    lkExternal:
      Result := (A.PartnerId = B.PartnerId) and
        (CompareText(A.PartnerRef, B.PartnerRef) = 0);
  end;
end;

(* Location text format:
     W01-A-03-2-07       bin        (warehouse, aisle, rack, shelf, slot)
     W01-F+12-4          floor      (zone x, zone y, either may be negative)
     W01-Q+0+0           quarantine (same grid as the floor)
     W01-X123456/REF     external   (partner number and their reference)  *)
function LocationToStr(const Loc: TLocationAddress): string;

  function Signed(V: SmallInt): string;
  begin
    if V < 0 then
      Result := IntToStr(V)
    else
      Result := '+' + IntToStr(V);
  end;

begin
  Result := Format('W%.2d-', [Loc.Warehouse]);
  case Loc.Kind of
    lkBin:        Result := Result + Format('%s-%.2d-%d-%.2d', [Loc.Aisle, Loc.Rack, Loc.Shelf, Loc.Slot]);
    lkFloor:      Result := Result + 'F' + Signed(Loc.ZoneX) + Signed(Loc.ZoneY);
    lkQuarantine: Result := Result + 'Q' + Signed(Loc.ZoneX) + Signed(Loc.ZoneY);
    lkExternal:   begin
                    Result := Result + 'X' + IntToStr(Loc.PartnerId);
                    if Loc.PartnerRef <> '' then
                      Result := Result + '/' + Loc.PartnerRef;
                  end;
  else
    Result := Result + '?';
  end;
end;

{ Inverse of LocationToStr.  Partner references come back upper-cased
  because the whole string is folded first; nobody has complained yet. }
function StrToLocation(const S: string; out Loc: TLocationAddress): Boolean;
var
  Work: string;
  P, Code: Integer;
  N: LongInt;

  { pulls a signed integer off the front of Work }
  function TakeSigned(out Value: SmallInt): Boolean;
  var
    I: Integer;
    V: Integer;
  begin
    Result := False;
    if (Work = '') or not (Work[1] in ['+', '-']) then Exit;
    I := 2;
    while (I <= Length(Work)) and (Work[I] in ['0'..'9']) do Inc(I);
    if I = 2 then Exit;
    Val(Copy(Work, 1, I - 1), V, Code);
    if (Code <> 0) or (V < -32768) or (V > 32767) then Exit;
    Value := V;
    Delete(Work, 1, I - 1);
    Result := True;
  end;

  { pulls everything up to the next dash off the front of Work }
  function TakeField(out Field: string): Boolean;
  begin
    P := Pos('-', Work);
    if P = 0 then
    begin
      Field := Work;
      Work := '';
    end
    else
    begin
      Field := Copy(Work, 1, P - 1);
      Work := Copy(Work, P + 1, MaxInt);
    end;
    Result := Field <> '';
  end;

var
  F: string;
  X, Y: SmallInt;
begin
  Result := False;
  FillChar(Loc, SizeOf(Loc), 0);
  Work := UpperCase(Trim(S));
  if (Length(Work) < 5) or (Work[1] <> 'W') then Exit;
  Delete(Work, 1, 1);
  if not TakeField(F) then Exit;
  Val(F, N, Code);
  if (Code <> 0) or (N < 0) or (N > $FFFF) then Exit;
  Loc.Warehouse := N;
  if Work = '' then Exit;

  case Work[1] of
    'A'..'E', 'G'..'P', 'R'..'W', 'Y', 'Z':     { aisle letters, F Q X are taken }
      begin
        Loc.Kind := lkBin;
        Loc.Aisle := Work[1];
        Delete(Work, 1, 2);                     // letter and its dash
        if not TakeField(F) then Exit;
        Loc.Rack := StrToIntDef(F, 0);
        if not TakeField(F) then Exit;
        Loc.Shelf := StrToIntDef(F, 0);
        if not TakeField(F) then Exit;
        Loc.Slot := StrToIntDef(F, 0);
      end;
    'F', 'Q':
      begin
        if Work[1] = 'F' then Loc.Kind := lkFloor else Loc.Kind := lkQuarantine;
        Delete(Work, 1, 1);
        if not (TakeSigned(X) and TakeSigned(Y)) then Exit;
        Loc.ZoneX := X;
        Loc.ZoneY := Y;
      end;
    'X':
      begin
        Loc.Kind := lkExternal;
        Delete(Work, 1, 1);
        P := Pos('/', Work);
        if P > 0 then
        begin
          Loc.PartnerRef := Copy(Work, P + 1, 15);
          Work := Copy(Work, 1, P - 1);
        end;
        Val(Work, N, Code);
        if Code <> 0 then Exit;
        Loc.PartnerId := N;
      end;
  else
    Exit;
  end;
  Result := True;
end;

{ ---------------------------------------------------------------------------
  Quantities and units
  --------------------------------------------------------------------------- }

function FormatQuantity(Qty: Double; AUnit: TStockUnit): string;
begin
  case UnitClasses[AUnit] of
    ucCount:
      if Frac(Qty) = 0 then
        Result := Format('%.0f %s', [Qty, UnitNames[AUnit]])
      else
        Result := Format('%.2f %s', [Qty, UnitNames[AUnit]]);
    ucMass, ucVolume:
      Result := Format('%.3f %s', [Qty, UnitNames[AUnit]]);
  else
    Result := Format('%.2f %s', [Qty, UnitNames[AUnit]]);
  end;
end;

function ConvertUnits(Qty: Double; FromUnit, ToUnit: TStockUnit): Double;
begin
  if FromUnit = ToUnit then
  begin
    Result := Qty;
    Exit;
  end;
  if UnitClasses[FromUnit] <> UnitClasses[ToUnit] then
    raise EInventoryError.CreateFmt('Cannot convert %s to %s',
      [UnitNames[FromUnit], UnitNames[ToUnit]]);
  // TODO: per-site pallet sizes, see the note at UnitFactors
  Result := Qty * UnitFactors[FromUnit] / UnitFactors[ToUnit];
end;

{ Weighted mod-36 check character over the first eleven significant
  positions.  Digits count as their value, letters as 10..35; anything else
  (dash, underscore) is skipped without using up a weight. }
function SkuCheckDigit(const S: string): Char;
const
  Alphabet = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ';
var
  I, W, Sum, V: Integer;
  C: Char;
begin
  Sum := 0;
  W := 0;
  for I := 1 to Length(S) do
  begin
    C := UpCase(S[I]);
    case C of
      '0'..'9': V := Ord(C) - Ord('0');
      'A'..'Z': V := Ord(C) - Ord('A') + 10;
    else
      Continue;
    end;
    Inc(Sum, V*SkuWeights[W mod 12]);
    Inc(W);

    if W>=11 then Break;
  end;
  Result := Alphabet[(Sum mod 36) + 1];
end;

function FlagsToStr(const Flags: TItemFlags): string;
var
  F: TItemFlag;
begin
  Result := '';
  for F := Low(TItemFlag) to High(TItemFlag) do
    if F in Flags then
      Result := Result + FlagChars[F]
    else
      Result := Result + '.';
end;

function StrToFlags(const S: string): TItemFlags;
var
  I: Integer;
  F: TItemFlag;
begin
  Result := [];
  for I:=1 to Length(S) do
    for F:=Low(TItemFlag) to High(TItemFlag) do
      if UpCase(S[I]) = FlagChars[F] then
      begin
        Include(Result, F);
        Break;
      end;
end;

FUNCTION MovementKindName(Kind: TMovementKind): string;
BEGIN
  CASE Kind OF
    mkReceipt:    Result := 'Receipt';
    mkIssue:      Result := 'Issue';
    mkTransfer:   Result := 'Transfer';
    mkAdjustment: Result := 'Adjustment';
    mkReturn:     Result := 'Customer return';
    mkWriteOff:   Result := 'Write-off';
    mkStocktake:  Result := 'Stocktake';
  ELSE
    Result := 'Unknown (' + IntToStr(Ord(Kind)) + ')';
  END;
END;

{ ---------------------------------------------------------------------------
  CSV helpers.  Semicolon separated, fields may be quoted with ", a quote
  inside a quoted field is doubled.  No multi-line fields.
  --------------------------------------------------------------------------- }

function SplitCsvLine(const S: string; Fields: TStrings): Integer;
var
  I: Integer;
  InQuotes: Boolean;
  Field: string;
  C: Char;
begin
  Fields.Clear;
  Field := '';
  InQuotes := False;
  I := 1;
  while I <= Length(S) do
  begin
    C := S[I];
    if InQuotes then
    begin
      if C = QuoteChar then
      begin
        if (I < Length(S)) and (S[I + 1] = QuoteChar) then
        begin
          Field := Field + QuoteChar;   // doubled quote inside a quoted field
          Inc(I);
        end
        else
          InQuotes := False;
      end
      else
        Field := Field + C;
    end
    else
      case C of
        QuoteChar: InQuotes := True;
        FieldSeparator:
          begin
            Fields.Add(Field);
            Field := '';
          end;
        #13, #10: ;   { stray line ends from pasted data }
      else
        Field := Field + C;
      end;
    Inc(I);
  end;
  Fields.Add(Field);
  Result := Fields.Count;
end;

function QuoteCsvField(const S: string): string;
var
  I: Integer;
  NeedsQuotes: Boolean;
begin
  NeedsQuotes := False;
  for I := 1 to Length(S) do
    if S[I] in [FieldSeparator, QuoteChar, #13, #10, TabChar] then
    begin
      NeedsQuotes := True;
      Break;
    end;
  if not NeedsQuotes then
  begin
    Result := S;
    Exit;
  end;
  Result := QuoteChar;
  for I := 1 to Length(S) do
  begin
    if S[I] = QuoteChar then
      Result := Result + QuoteChar;
    Result := Result + S[I];
  end;
  Result := Result + QuoteChar;
end;

{ ---------------------------------------------------------------------------
  Logging
  --------------------------------------------------------------------------- }

function DescribeArgs(const Args: array of const): string;
var
  I: Integer;
  S: string;
begin
  Result := '';
  for I := Low(Args) to High(Args) do
  begin
    with Args[I] do
      case VType of
        vtInteger:    S := IntToStr(VInteger);
        vtBoolean:    if VBoolean then S := 'True' else S := 'False';
        vtChar:       S := '#' + IntToStr(Ord(VChar));
        vtExtended:   S := FloatToStr(VExtended^);
        vtString:     S := '''' + VString^ + '''';
        vtPChar:      S := StrPas(VPChar);
        vtAnsiString: S := '''' + string(VAnsiString) + '''';
        vtCurrency:   S := CurrToStr(VCurrency^);
        vtObject:     if VObject = nil then S := 'nil' else S := VObject.ClassName;
        vtClass:      S := VClass.ClassName;
        vtPointer:    S := '$' + IntToHex(Integer(VPointer), 8);
        vtInt64:      S := IntToStr(VInt64^);
      else
        S := '<?>';
      end;
    if I > Low(Args) then
      Result := Result + ', ';
    Result := Result + S;
  end;
end;

procedure LogEvent(const Fmt: string; const Args: array of const);
var
  Msg: string;
begin
  if LogLines = nil then Exit;
  try
    Msg := Format(Fmt, Args);
  except
    on E: EConvertError do
      Msg := Fmt + ' [' + DescribeArgs(Args) + ']';   // bad format string, keep the data anyway
  end;
  if CurrentUser <> '' then
    Msg := '(' + CurrentUser + ') ' + Msg;
  LogLines.Add(FormatDateTime('hh:nn:ss.zzz', Now) + '  ' + Msg);
  //if LogLines.Count > 5000 then LogLines.Delete(0);
  while LogLines.Count > 5000 do
    LogLines.Delete(0);
end;

{ ---------------------------------------------------------------------------
  Sorting callbacks
  --------------------------------------------------------------------------- }

function CompareBySku(A, B: TInventoryItem): Integer;
begin
  Result := CompareText(A.Sku, B.Sku);
end;

{ ---------------------------------------------------------------------------
  Bit fiddling.  Dates in the journal index are packed into 32 bits as
    yyyyyyyy yyyyyyym mmmddddd   (most significant bit first)
  --------------------------------------------------------------------------- }

function PackDate(Year, Month, Day: Word): LongWord;
begin
  Result := (LongWord(Year) shl 9) or ((Month and $0F) shl 5) or (Day and $1F);
end;

procedure UnpackDate(Value: LongWord; var Year, Month, Day: Word);
begin
  Year := Value shr 9;
  Month := (Value shr 5) and $0F;
  Day := Value and $1F;
end;

function RotateBits(Value: LongWord; Count: Integer): LongWord;
begin
  Count := Count and 31;
  if Count = 0 then
    Result := Value
  else
    Result := (Value shl Count) or (Value shr (32 - Count));
end;

function HashString(const S: string): LongWord;
var
  I: Integer;
begin
  Result := $2F1D3C4B;
  for I := 1 to Length(S) do
    Result := RotateBits(Result, 5) xor LongWord(Ord(UpCase(S[I])));
  Result := Result xor (Result shr 16);
  Result := Result and not $80000000;   // keep it positive for the mod
end;

procedure RaiseNotFound(const ASku: string);
begin
  LastInventoryError := 404;
  raise EItemNotFound.CreateFmt(SItemNotFound, [ASku]);
end;

{ EStockShortage }

constructor EStockShortage.CreateShort(const ASku: string; ARequested,
  AAvailable: Double);
begin
  inherited CreateFmt(SShortage, [ASku, ARequested, AAvailable]);
  FSku := ASku;
  FRequested := ARequested;
  FAvailable := AAvailable;
end;

{ TInventoryObject }

constructor TInventoryObject.Create(AOwner: TInventory);
begin
  inherited Create;
  FOwner := AOwner;
  FId := NextId;
end;

procedure TInventoryObject.Changed;
begin
  FModified := True;
end;

class function TInventoryObject.NextId: Integer;
begin
  Inc(IdCounter);
  Result := IdCounter;
end;

{ ===========================================================================
  TInventoryItem
  =========================================================================== }

constructor TInventoryItem.Create(AOwner: TInventory);
begin
  inherited Create(AOwner);
  FNotes := TStringList.Create;
  FCategory := icComponent;
  FStockUnit := suEach;
  FFlags := [ifActive];
  FLeadTimeDays := DefaultLeadTime;
  FCostLayers := nil;
  SetLength(FLevels, 0);
end;

constructor TInventoryItem.CreateItem(AOwner: TInventory; const ASku,
  ADescription: string; ACategory: TItemCategory; AUnit: TStockUnit);
var
  Code: string;
begin
  Code := NormaliseSku(ASku);
  if not ValidSku(Code) then
    raise EInvalidSku.CreateFmt(SInvalidSku, [ASku]);
  Create(AOwner);
  FSku := Code;
  FDescription := ADescription;
  FCategory := ACategory;
  FStockUnit := AUnit;
  if ACategory = icService then
    FFlags := FFlags - [ifBatchTracked, ifSerialised];
end;

destructor TInventoryItem.Destroy;
begin
  ClearCostLayers;
  FNotes.Free;
  FLevels := nil;
  FPriceBreaks := nil;
  inherited Destroy;
end;

function TInventoryItem.GetDisplayName: string;
begin
  Result := Format('%s  %s', [FSku, FDescription]);
  if ifDiscontinued in FFlags then
    Result := Result + ' (disc.)';
end;

function TInventoryItem.GetLevelCount: Integer;
begin
  Result := Length(FLevels);
end;

function TInventoryItem.GetLevel(Index: Integer): PStockLevel;
begin
  if (Index < 0) or (Index > High(FLevels)) then
    raise EListError.CreateFmt('Level index %d out of bounds (%d levels)',
      [Index, Length(FLevels)]);
  Result := @FLevels[Index];
end;

function TInventoryItem.GetQuantity(Index: Integer): Double;
var
  I: Integer;
begin
  Result := 0;
  for I := 0 to High(FLevels) do
    case Index of
      0: Result := Result + FLevels[I].OnHand;
      1: Result := Result + FLevels[I].Allocated;
      2: Result := Result + FLevels[I].OnOrder;
    end;
end;

{ Setting a total only really makes sense for single-location items; for
  anything else the difference is booked against the first location, which
  is what the old maintenance screen did.  Keep it, the import relies on it. }
procedure TInventoryItem.SetQuantity(Index: Integer; const Value: Double);
var
  Delta: Double;
  Lvl: PStockLevel;
begin
  if Value < 0 then
    raise EInventoryError.Create(SNegativeQty);
  if Length(FLevels) = 0 then
    if FOwner <> nil then
      AddLevel(FOwner.DefaultLocation)
    else
      AddLevel(MakeFloorAddress(1, 0, 0));
  Delta := Value - GetQuantity(Index);
  if Abs(Delta) < StockEpsilon then
    Exit;
  Lvl := @FLevels[0];
  case Index of
    0: Lvl^.OnHand := Lvl^.OnHand + Delta;
    1: Lvl^.Allocated := Lvl^.Allocated + Delta;
    2: Lvl^.OnOrder := Lvl^.OnOrder + Delta;
  end;
  Changed;
end;

procedure TInventoryItem.SetDescription(const Value: string);
var
  S: string;
begin
  S := Trim(Value);
  { descriptions go onto 40 column labels, cut them here rather than there }
  if Length(S) > 40 then
    S := Copy(S, 1, 37) + '...';
  if S <> FDescription then
  begin
    FDescription := S;
    Changed;
  end;
end;

procedure TInventoryItem.SetFlags(const Value: TItemFlags);
const
  Exclusive = [ifDiscontinued, ifActive];
begin
  if Value = FFlags then
    Exit;
  FFlags := Value;
  if Exclusive * FFlags = Exclusive then
    FFlags := FFlags - [ifActive];            // discontinued wins
  if ifSerialised in FFlags then
    FFlags := FFlags + [ifBatchTracked] - [ifKit];
  Changed;
end;

function TInventoryItem.GetFlag(AFlag: TItemFlag): Boolean;
begin
  Result := AFlag in FFlags;
end;

procedure TInventoryItem.SetFlag(AFlag: TItemFlag; Value: Boolean);
begin
  if Value then
    SetFlags(FFlags + [AFlag])
  else
    SetFlags(FFlags - [AFlag]);
end;

function TInventoryItem.FindLevel(const Loc: TLocationAddress): Integer;
begin
  for Result := 0 to High(FLevels) do
    if SameLocation(FLevels[Result].Location, Loc) then
      Exit;
  Result := NoLocation;
end;

function TInventoryItem.AddLevel(const Loc: TLocationAddress): Integer;
begin
  Result := FindLevel(Loc);
  if Result <> NoLocation then
    Exit;
  if Length(FLevels) >= MaxLocations then
    raise EInventoryError.CreateFmt('%s is already stocked in %d locations',
      [FSku, MaxLocations]);
  Result := Length(FLevels);

  SetLength(FLevels, Result + 1);
  FillChar(FLevels[Result], SizeOf(TStockLevel), 0);
  FLevels[Result].Location := Loc;
end;

procedure TInventoryItem.PushCostLayer(Qty: Double; Cost: Currency);
var
  Layer, Tail: PCostLayer;
begin
  New(Layer);
  Layer^.Received := Now;
  Layer^.Quantity := Qty;
  Layer^.UnitCost := Cost;
  Layer^.Next := nil;
  if FCostLayers = nil then
    FCostLayers := Layer
  else
  begin
    Tail := FCostLayers;
    while Tail^.Next <> nil do
      Tail := Tail^.Next;
    Tail^.Next := Layer;
  end;
end;

function TInventoryItem.ConsumeCostLayers(Qty: Double): Currency;
var
  Layer: PCostLayer;
  Take: Double;
begin
  Result := 0;
  while (Qty > StockEpsilon) and (FCostLayers <> nil) do
  begin
    Layer := FCostLayers;
    if Layer^.Quantity <= Qty then Take := Layer^.Quantity else Take := Qty;
    Result := Result + Take * Layer^.UnitCost;
    Layer^.Quantity := Layer^.Quantity - Take;
    Qty := Qty - Take;
    if Layer^.Quantity <= StockEpsilon then
    begin
      FCostLayers := Layer^.Next;
      Dispose(Layer);
    end;
  end;
  { anything left over is costed at the current average - better than zero }
  if Qty > StockEpsilon then
    Result := Result + Qty * FUnitCost;
end;

procedure TInventoryItem.ClearCostLayers;
var
  P: PCostLayer;
begin
  while FCostLayers <> nil do
  begin
    P := FCostLayers;
    FCostLayers := P^.Next;
    Dispose(P);
  end;
end;

function TInventoryItem.Validate(Errors: TStrings): Boolean;

  procedure Fail(const Msg: string);
  begin
    if Errors <> nil then
      Errors.Add(FSku + ': ' + Msg);
    Result := False;
  end;

  procedure Warn(const Msg: string);
  begin
    if Errors <> nil then
      Errors.Add(FSku + ': ' + Msg + ' (warning only)');
  end;

begin
  Result := True;
  if not ValidSku(FSku) then Fail('bad stock code');
  if Trim(FDescription) = '' then Fail('no description');
  if FReorderQty < 0 then Fail('negative reorder quantity');
  if (FReorderPoint > 0) and (FReorderQty = 0) then
    Fail('reorder point set but no reorder quantity');
  if (ifSerialised in FFlags) and (FStockUnit <> suEach) then
    Fail('serialised items must be kept in units of "each"');
  if [ifDiscontinued, ifActive] <= FFlags then   { both set }
    Fail('discontinued item is still active');
  if (ifPerishable in FFlags) and not (ifBatchTracked in FFlags) then
    Warn('perishable item without batch tracking');
  if (FCategory = icService) and (OnHand <> 0) then
    Warn('service item with stock on hand');
  if (FLeadTimeDays < 0) or (FLeadTimeDays > MaxReorderDays) then
    Fail(Format('lead time of %d days is not plausible', [FLeadTimeDays]));
end;

procedure TInventoryItem.Assign(Source: TInventoryItem);
begin
  if (Source = nil) or (Source = Self) then
    Exit;
  FDescription := Source.FDescription;
  FCategory := Source.FCategory;
  FFlags := Source.FFlags;
  FStockUnit := Source.FStockUnit;
  FStandardCost := Source.FStandardCost;
  FListPrice := Source.FListPrice;
  FReorderPoint := Source.FReorderPoint;
  FReorderQty := Source.FReorderQty;
  FLeadTimeDays := Source.FLeadTimeDays;
  FPriceBreaks := Copy(Source.FPriceBreaks);
  FNotes.Assign(Source.FNotes);
  { stock levels and cost layers are deliberately not copied }
  Changed;
end;

procedure TInventoryItem.Receive(const Loc: TLocationAddress; Qty: Double;
  Cost: Currency);
var
  Idx: Integer;
  OldQty: Double;
begin
  if Qty <= 0 then
    raise EInventoryError.Create(SNegativeQty);
  OldQty := OnHand;
  Idx := FindLevel(Loc);
  if Idx < 0 then
    Idx := AddLevel(Loc);
  with FLevels[Idx] do
  begin
    OnHand := OnHand + Qty;
    if OnOrder >= Qty then OnOrder := OnOrder - Qty else OnOrder := 0;
  end;
  { weighted average: (old value + new value) / new quantity.  If the old
    quantity was negative (allowed with AllowNegative) we just take the new
    cost, the formula gives nonsense otherwise }
  if OldQty <= 0 then
    FUnitCost := Cost
  else if OldQty + Qty > StockEpsilon then
    FUnitCost := (OldQty * FUnitCost + Qty * Cost) / (OldQty + Qty);
  PushCostLayer(Qty, Cost);
  Changed;
end;

procedure TInventoryItem.Issue(const Loc: TLocationAddress; Qty: Double;
  out CostOfIssue: Currency);
var
  Idx: Integer;
  Avail: Double;
begin
  CostOfIssue := 0;
  if Qty <= 0 then
    raise EInventoryError.Create(SNegativeQty);
  Idx := FindLevel(Loc);
  if Idx < 0 then Avail := 0 else Avail := FLevels[Idx].OnHand;
  if Avail + StockEpsilon < Qty then
    if (FOwner = nil) or not FOwner.DoShortage(Self, Qty, Avail) then
      raise EStockShortage.CreateShort(FSku, Qty, Avail);
  if Idx < 0 then
    Idx := AddLevel(Loc);
  FLevels[Idx].OnHand := FLevels[Idx].OnHand - Qty;
  if (FOwner <> nil) and (FOwner.Valuation = vmFifo) then
    CostOfIssue := ConsumeCostLayers(Qty)
  else if (FOwner <> nil) and (FOwner.Valuation = vmStandard) then
  begin
    CostOfIssue := Qty * FStandardCost;
    ConsumeCostLayers(Qty);
  end
  else
  begin
    CostOfIssue := Qty * FUnitCost;
    ConsumeCostLayers(Qty);  // keep the layers in step even if unused
  end;
  Changed;
end;

function TInventoryItem.Available: Double;
begin
  Result := OnHand - Allocated;
  if Result < 0 then
    Result := 0;
end;

function TInventoryItem.NeedsReorder: Boolean;
begin
  Result := (ifActive in FFlags) and not (FFlags * [ifDiscontinued, ifOnHold] <> []) and (FCategory in StockedCategories) and (Available + OnOrder <= FReorderPoint);
end;

function TInventoryItem.PriceFor(Qty: Double): Currency;
var
  I: Integer;
begin
  Result := FListPrice;
  for I := High(FPriceBreaks) downto 0 do
    if Qty >= FPriceBreaks[I].MinQty then
    begin
      Result := FPriceBreaks[I].UnitPrice;
      Break;
    end;
end;

procedure TInventoryItem.SetPriceBreaks(const Breaks: array of TPriceBreak);
var
  I, J, N: Integer;
  Tmp: TPriceBreak;
begin
  N := Length(Breaks);
  if N > MaxPriceBreaks then
    N := MaxPriceBreaks;
  SetLength(FPriceBreaks, N);
  for I := 0 to N - 1 do
    FPriceBreaks[I] := Breaks[I];
  // insertion sort on MinQty, there are never more than a handful
  for I := 1 to N - 1 do
  begin
    Tmp := FPriceBreaks[I];
    J := I - 1;
    while (J >= 0) and (FPriceBreaks[J].MinQty > Tmp.MinQty) do
    begin
      FPriceBreaks[J + 1] := FPriceBreaks[J];
      Dec(J);
    end;
    FPriceBreaks[J + 1] := Tmp;
  end;
  Changed;
end;

procedure TInventoryItem.AddSale(Month: Integer; Amount: Currency);
begin
  if (Month < Low(FSalesByMonth)) or (Month > High(FSalesByMonth)) then
    raise EInventoryError.CreateFmt('Month %d out of range', [Month]);
  FSalesByMonth[Month] := FSalesByMonth[Month] + Amount;
end;

function TInventoryItem.YearToDateSales(UpToMonth: Integer): Currency;
var M: Integer;
begin
  Result := 0; if UpToMonth > 12 then UpToMonth := 12;
  M := 1;
  while M <= UpToMonth do begin Result := Result + FSalesByMonth[M]; Inc(M); end;
end;

function TInventoryItem.StockValue: Currency;
var
  P: PCostLayer;
begin
  if (FOwner <> nil) and (FOwner.Valuation = vmFifo) then
  begin
    Result := 0;
    P := FCostLayers;
    while P <> nil do
    begin
      Result := Result + P^.Quantity * P^.UnitCost;
      P := P^.Next;
    end;
  end
  else if (FOwner <> nil) and (FOwner.Valuation = vmStandard) then
    Result := OnHand * FStandardCost
  else
    Result := OnHand * FUnitCost;
end;

class function TInventoryItem.ValidSku(const S: string): Boolean;
var
  I: Integer;
begin
  Result := (Length(S) >= 3) and (Length(S) <= SkuLength);
  if Result then
    for I := 1 to Length(S) do
      if not (S[I] in SkuChars) then
      begin
        Result := False;
        Exit;
      end;
  // old codes start with a digit; new ones are supposed to start with a letter
  //if Result then Result := S[1] in ['A'..'Z'];
end;

class function TInventoryItem.NormaliseSku(const S: string): string;
var
  I: Integer;
begin
  Result := UpperCase(Trim(S));
  for I := Length(Result) downto 1 do
    case Result[I] of
      ' ', '.', '/', '\': Result[I] := '-';
      #0..#31, #127:     Delete(Result, I, 1);
    end;
  { collapse doubled dashes }
  I := Pos('--', Result);
  while I > 0 do
  begin
    Delete(Result, I, 1);
    I := Pos('--', Result);
  end;
end;

{ ===========================================================================
  TSerialisedItem
  =========================================================================== }

constructor TSerialisedItem.Create(AOwner: TInventory);
begin
    inherited Create(AOwner);
    FSerials := TStringList.Create;
    FSerials.Sorted := True;
    FSerials.Duplicates := dupError;
    Flags := Flags + [ifSerialised];
end;

destructor TSerialisedItem.Destroy;
begin
    FSerials.Free;
    inherited;
end;

function TSerialisedItem.GetSerialCount: Integer;
begin
    Result := FSerials.Count;
end;

function TSerialisedItem.Validate(Errors: TStrings): Boolean;
begin
    Result := inherited Validate(Errors);
    if Round(OnHand) <> FSerials.Count then
    begin
        if Errors <> nil then
            Errors.Add(Format('%s: %d serials on file but %.0f on hand',
                [Sku, FSerials.Count, OnHand]));
        Result := False;
    end;
end;

procedure TSerialisedItem.Receive(const Loc: TLocationAddress; Qty: Double;
    Cost: Currency);
begin
    if Frac(Qty) <> 0 then
        raise EInventoryError.CreateFmt('%s is serialised; quantity %g is not whole',
            [Sku, Qty]);
    inherited Receive(Loc, Qty, Cost);
end;

procedure TSerialisedItem.AddSerial(const Serial: string);
var
    S: string;
begin
    S := UpperCase(Trim(Serial));
    if S = '' then
        Exit;
    if FSerials.IndexOf(S) >= 0 then
        raise EInventoryError.CreateFmt('Serial %s already booked for %s', [S, Sku]);
    FSerials.Add(S);
end;

{ ===========================================================================
  TKitItem
  =========================================================================== }

constructor TKitItem.Create(AOwner: TInventory);
begin
  inherited Create(AOwner);
  Flags := Flags + [ifKit];
  Category := icFinishedGood;
end;

function TKitItem.GetDisplayName: string;
begin
  Result := inherited GetDisplayName + Format(' [kit, %d parts]', [Length(FComponents)]);
end;

function TKitItem.GetComponentCount: Integer;
begin
  Result := Length(FComponents);
end;

function TKitItem.GetComponent(Index: Integer): TKitComponent;
begin
  Result := FComponents[Index];
end;

procedure TKitItem.AddComponent(AItem: TInventoryItem; AQty: Double;
  AOptional: Boolean);

  function Contains(Kit: TKitItem; Target: TInventoryItem; Depth: Integer): Boolean;
  var
    I: Integer;
  begin
    Result := False;
    if Depth > 16 then
      Exit;   // deep enough, something is wrong with the data anyway
    for I := 0 to High(Kit.FComponents) do
    begin
      if Kit.FComponents[I].Item = Target then
      begin
        Result := True;
        Exit;
      end;
      if (Kit.FComponents[I].Item is TKitItem) and
         Contains(TKitItem(Kit.FComponents[I].Item), Target, Depth + 1) then
      begin
        Result := True;
        Exit;
      end;
    end;
  end;

var
  N: Integer;
begin
  if AItem = nil then
    Exit;
  if (AItem = Self) or ((AItem is TKitItem) and Contains(AItem as TKitItem, Self, 0)) then
    raise EInventoryError.CreateFmt(SKitRecursion, [Sku]);
  N := Length(FComponents);
  SetLength(FComponents, N + 1);
  with FComponents[N] do
  begin
    Item := AItem;
    Quantity := AQty;
    Optional := AOptional;
  end;
  Changed;
end;

function TKitItem.BuildableQuantity: Double;
var
  I: Integer;
  Q: Double;
begin
  Result := -1;
  for I := 0 to High(FComponents) do
  begin
    if FComponents[I].Optional or (FComponents[I].Quantity <= 0) then
      Continue;
    Q := Int(FComponents[I].Item.Available / FComponents[I].Quantity);
    if (Result < 0) or (Q < Result) then
      Result := Q;
  end;
  if Result < 0 then
    Result := 0;
end;

{ Pre-built kits on the shelf are issued first.  Only when there are not
  enough of them are the components issued instead.  If any component
  runs short we put back what was already taken and re-raise. }
procedure TKitItem.Issue(const Loc: TLocationAddress; Qty: Double;
  out CostOfIssue: Currency);
var
  I, Done: Integer;
  Part: Currency;
begin
  CostOfIssue := 0;
  if OnHand >= Qty then
  begin
    inherited Issue(Loc, Qty, CostOfIssue);
    Exit;
  end;
  Done := -1;
  try
    for I := 0 to High(FComponents) do
    begin
      if FComponents[I].Optional then
        Continue;
      FComponents[I].Item.Issue(Loc, Qty * FComponents[I].Quantity, Part);
      CostOfIssue := CostOfIssue + Part;
      Done := I;
    end;
  except
    for I := Done downto 0 do
      if not FComponents[I].Optional then
        FComponents[I].Item.Receive(Loc, Qty * FComponents[I].Quantity,
          FComponents[I].Item.UnitCost);
    raise;
  end;
  LogEvent('Kit %s: %g built from components, cost %s',
    [Sku, Qty, CurrToStr(CostOfIssue)]);
end;

{ ===========================================================================
  TStockMovement
  =========================================================================== }

function TStockMovement.GetDisplayName: string;
begin
  if FItem = nil then
    Result := Format('%s #%d (no item)', [MovementKindName(FKind), Id])
  else
    Result := Format('%s #%d %s x %g', [MovementKindName(FKind), Id,
      FItem.Sku, FQuantity]);
end;

function TStockMovement.Validate(Errors: TStrings): Boolean;
begin
  Result := False;
  if FItem = nil then
  begin
    if Errors <> nil then Errors.Add(Format('Movement %d has no item', [Id]));
    Exit;
  end;
  if (FQuantity <= 0) and not (FKind in [mkAdjustment, mkStocktake]) then
  begin
    if Errors <> nil then Errors.Add(Format('Movement %d: quantity must be positive', [Id]));
    Exit;
  end;
  case FKind of
    mkTransfer:
      if SameLocation(FFrom, FTo) then
      begin
        if Errors <> nil then Errors.Add(Format('Movement %d: transfer to the same place', [Id]));
        Exit;
      end;
    mkWriteOff, mkAdjustment:
      if Trim(FReference) = '' then
      begin
        if Errors <> nil then Errors.Add(Format('Movement %d needs a reason', [Id]));
        Exit;
      end;
    mkReceipt:
      if (FUnitCost = 0) and (FItem.Category <> icService) then
        if Errors <> nil then
          Errors.Add(Format('Movement %d: receipt at zero cost', [Id]));   { allowed, just odd }
  end;
  Result := True;
end;

function TStockMovement.Value: Currency;
begin
  Result := FQuantity * FUnitCost;
  if FKind in OutboundKinds then
    Result := -Result;
end;

function TStockMovement.AsText: string;
var
  ItemSku: string;
  Where: string;
begin
  if FItem <> nil then ItemSku := FItem.Sku else ItemSku := '?';
  case FKind of
    mkReceipt, mkReturn:   Where := '-> ' + LocationToStr(FTo);
    mkIssue, mkWriteOff:   Where := '<- ' + LocationToStr(FFrom);
    mkTransfer:            Where := LocationToStr(FFrom) + ' -> ' + LocationToStr(FTo);
  else
    Where := '   ' + LocationToStr(FTo);
  end;
  Result := Format('%s %6d %-12s %10.3f @ %10.2f  %-28s %s',
    [KindCodes[FKind], Id, ItemSku, FQuantity, Double(FUnitCost), Where, FReference]);
  if not FPosted then
    Result := Result + '  (unposted)';
end;

{ ===========================================================================
  TMovementJournal
  =========================================================================== }

constructor TMovementJournal.Create(AOwner: TInventory);
begin
  inherited Create;
  FOwner := AOwner;
  FItems := TList.Create;
end;

destructor TMovementJournal.Destroy;
begin
  Clear;
  FItems.Free;
  inherited Destroy;
end;

function TMovementJournal.GetCount: Integer;
begin
  Result := FItems.Count;
end;

function TMovementJournal.GetMovement(Index: Integer): TStockMovement;
begin
  Result := TStockMovement(FItems[Index]);
end;

function TMovementJournal.Add(AKind: TMovementKind; AItem: TInventoryItem;
  AQty: Double): TStockMovement;
begin
  Result := TStockMovement.Create(FOwner);
  Result.FKind := AKind;
  Result.FItem := AItem;
  Result.FQuantity := AQty;
  if AItem <> nil then
    Result.FUnitCost := AItem.UnitCost;
  Result.FUser := CurrentUser;
  FItems.Add(Result);
end;

procedure TMovementJournal.Delete(Index: Integer);
var
  M: TStockMovement;
begin
  M := Movements[Index];
  if M.Posted then
    raise EInventoryError.CreateFmt(SPosted, [M.Id]);
  FItems.Delete(Index);
  M.Free;
end;

procedure TMovementJournal.Clear;
var
  I: Integer;
begin
  for I := FItems.Count - 1 downto 0 do
    TObject(FItems[I]).Free;
  FItems.Clear;
end;

{ Posting applies the movement to the item.  A transfer is booked as an
  issue followed by a receipt at the issue cost, which leaves the average
  cost where it was (give or take rounding). }
function TMovementJournal.Post(Index: Integer): Boolean;
var
  M: TStockMovement;
  Cost: Currency;
begin
  Result := False;
  M := Movements[Index];
  if M.FPosted then
    raise EInventoryError.CreateFmt(SPosted, [M.Id]);
  if not M.Validate(nil) then
    Exit;
  case M.Kind of
    mkReceipt, mkReturn:
      M.Item.Receive(M.ToLoc, M.Quantity, M.UnitCost);
    mkIssue, mkWriteOff:
      begin
        M.Item.Issue(M.FromLoc, M.Quantity, Cost);
        if M.Quantity > 0 then
          M.UnitCost := Cost / M.Quantity;
      end;
    mkTransfer:
      begin
        M.Item.Issue(M.FromLoc, M.Quantity, Cost);
        M.Item.Receive(M.ToLoc, M.Quantity, Cost / M.Quantity);
      end;
    mkAdjustment, mkStocktake:      { quantity is a signed delta here }
      if M.Quantity > 0 then
        M.Item.Receive(M.ToLoc, M.Quantity, M.Item.UnitCost)
      else if M.Quantity < 0 then
        M.Item.Issue(M.FromLoc, -M.Quantity, Cost);
  end;
  M.FPosted := True;
  M.FPostedAt := Now;
  Result := True;
end;

function TMovementJournal.PostAll: Integer;
var
  I: Integer;
begin
  Result := 0;
  for I := 0 to Count - 1 do
  begin
    if Movements[I].Posted then
      Continue;
    try
      if Post(I) then
        Inc(Result);
    except
      on E: EStockShortage do
        LogEvent('Shortage posting %d: %s (%.3f of %.3f)',
          [Movements[I].Id, E.Sku, E.Available, E.Requested]);
      on E: EInventoryError do
        LogEvent('Movement %d not posted: %s', [Movements[I].Id, E.Message]);
    end;
  end;
end;

function TMovementJournal.Select(const Filter: TMovementFilter;
  Dest: TList): Integer;
var
  I: Integer;
  M: TStockMovement;
  Stamp: TDateTime;
begin
  Result := 0;
  for I := 0 to Count - 1 do
  begin
    M := Movements[I];
    if not (M.Kind in Filter.Kinds) then Continue;
    if Filter.PostedOnly and not M.Posted then Continue;
    if M.Posted then Stamp := M.PostedAt else Stamp := Now;
    if (Filter.FromDate <> 0) and (Stamp < Filter.FromDate) then Continue;
    if (Filter.ToDate <> 0) and (Stamp >= Filter.ToDate + 1) then Continue;
    if (Filter.SkuMask <> '') and (M.Item <> nil) and
       (Pos(UpperCase(Filter.SkuMask), UpperCase(M.Item.Sku)) <> 1) then Continue;   { prefix match only }
    if Dest <> nil then
      Dest.Add(M);
    Inc(Result);
  end;
end;

procedure TMovementJournal.SaveToStream(Stream: TStream);
var
  Hdr: TJournalHeader;
  I: Integer;
  M: TStockMovement;

  procedure WriteStr(const S: string);
  var
    L: LongInt;
  begin
    L := Length(S);
    Stream.WriteBuffer(L, SizeOf(L));
    if L > 0 then
      Stream.WriteBuffer(S[1], L);
  end;

  procedure WriteLoc(const Loc: TLocationAddress);
  begin
    Stream.WriteBuffer(Loc, SizeOf(Loc));
  end;

begin
  FillChar(Hdr, SizeOf(Hdr), 0);
  Hdr.Magic := JournalMagic;
  Hdr.Version := JournalVersion;
  Hdr.Count := Count;
  Hdr.Created := Now;
  Hdr.Reserved[0] := $FF;          // marks "written with location records"
  Stream.WriteBuffer(Hdr, SizeOf(Hdr));
  for I := 0 to Count - 1 do
  begin
    M := Movements[I];
    Stream.WriteBuffer(M.FKind, SizeOf(M.FKind));
    if M.Item <> nil then WriteStr(M.Item.Sku) else WriteStr('');
    Stream.WriteBuffer(M.FQuantity, SizeOf(Double));
    Stream.WriteBuffer(M.FUnitCost, SizeOf(Currency));
    WriteLoc(M.FFrom);
    WriteLoc(M.FTo);
    Stream.WriteBuffer(M.FPosted, SizeOf(Boolean));
    Stream.WriteBuffer(M.FPostedAt, SizeOf(TDateTime));
    WriteStr(M.FReference);
    WriteStr(M.FUser);
  end;
end;

{ ===========================================================================
  TInventory
  =========================================================================== }

constructor TInventory.Create(const AName: string);
begin
  inherited Create;
  FName := AName;
  FItems := TList.Create;
  FJournal := TMovementJournal.Create(Self);
  FValuation := vmAverage;
  FAllowNegative := False;
  FillChar(FBuckets, SizeOf(FBuckets), 0);
  FDefaultLocation := MakeFloorAddress(1, 0, 0);
end;

destructor TInventory.Destroy;
begin
  FJournal.Free;        // movements refer to items, so they go first
  Clear;
  FItems.Free;
  inherited Destroy;
end;

procedure TInventory.Clear;
var
  I: Integer;
begin
  FJournal.Clear;
  HashClear;
  for I := FItems.Count - 1 downto 0 do
    TObject(FItems[I]).Free;
  FItems.Clear;
end;

function TInventory.GetCount: Integer;
begin
  Result := FItems.Count;
end;

function TInventory.GetItem(Index: Integer): TInventoryItem;
begin
  Result := TInventoryItem(FItems[Index]);
end;

function TInventory.GetItemBySku(const ASku: string): TInventoryItem;
begin
  Result := FindItem(ASku);
  if Result = nil then
    RaiseNotFound(ASku);
end;

{ --- hash table on the stock code ------------------------------------------ }

function TInventory.HashOf(const Key: string): Integer;
begin
  Result := HashString(Key) mod HashBuckets;
end;

procedure TInventory.HashInsert(AItem: TInventoryItem);
var
  E: PHashEntry;
  B: Integer;
begin
  B := HashOf(AItem.Sku);
  New(E);
  E^.Key := AItem.Sku;
  E^.Item := AItem;
  E^.Next := FBuckets[B];
  FBuckets[B] := E;
end;

procedure TInventory.HashClear;
var
  B: Integer;
  E, N: PHashEntry;
begin
  for B := Low(FBuckets) to High(FBuckets) do
  begin
    E := FBuckets[B];
    while E <> nil do
    begin
      N := E^.Next;
      Dispose(E);
      E := N;
    end;
    FBuckets[B] := nil;
  end;
end;

{ --- events ----------------------------------------------------------------- }

procedure TInventory.DoItemAdded(AItem: TInventoryItem);
begin
  if (FUpdateCount = 0) and Assigned(FOnItemAdded) then
    FOnItemAdded(Self, AItem);
end;

function TInventory.DoShortage(AItem: TInventoryItem;
  Requested, Available: Double): Boolean;
begin
  Result := FAllowNegative;
  if Assigned(FOnShortage) then
    FOnShortage(Self, AItem, Requested, Available, Result);
  if Result then
    LogEvent('Negative stock allowed for %s (%.3f requested, %.3f there)',
      [AItem.Sku, Requested, Available]);
end;

procedure TInventory.BeginUpdate;
begin
  Inc(FUpdateCount);
end;

procedure TInventory.EndUpdate;
begin
  if FUpdateCount > 0 then
    Dec(FUpdateCount);
end;

{ --- item maintenance ------------------------------------------------------- }

function TInventory.AddItem(AClass: TInventoryObjectClass;
  const ASku, ADescription: string): TInventoryItem;
var
  Obj: TInventoryObject;
  Code: string;
begin
  if AClass = nil then
    AClass := TInventoryItem;
  if not AClass.InheritsFrom(TInventoryItem) then
    raise EInventoryError.CreateFmt(SNotAnItem, [AClass.ClassName]);
  Code := TInventoryItem.NormaliseSku(ASku);
  if not TInventoryItem.ValidSku(Code) then
    raise EInvalidSku.CreateFmt(SInvalidSku, [ASku]);
  if FindItem(Code) <> nil then
    raise EInventoryError.CreateFmt(SDuplicateSku, [Code]);
  Obj := AClass.Create(Self);       // virtual constructor, right class comes out
  Result := Obj as TInventoryItem;
  Result.FSku := Code;
  Result.Description := ADescription;
  FItems.Add(Result);
  HashInsert(Result);
  DoItemAdded(Result);
end;

function TInventory.FindItem(const ASku: string): TInventoryItem;
var
  E: PHashEntry;
begin
  Result := nil;
  E := FBuckets[HashOf(ASku)];
  while E <> nil do
  begin
    if CompareText(E^.Key, ASku) = 0 then
    begin
      Result := E^.Item;
      Break;
    end;
    E := E^.Next;
  end;
end;

{ --- stock operations -------------------------------------------------------
  All of these go through the journal so there is always an audit trail.
  ---------------------------------------------------------------------------- }

procedure TInventory.ReceiveStock(const ASku: string;
  const Loc: TLocationAddress; Qty: Double; Cost: Currency; const Ref: string);
var
  M: TStockMovement;
begin
  M := FJournal.Add(mkReceipt, ItemBySku[ASku], Qty);
  M.ToLoc := Loc;
  M.UnitCost := Cost;
  M.Reference := Ref;
  FJournal.Post(FJournal.Count - 1);
end;

procedure TInventory.IssueStock(const ASku: string; const Loc: TLocationAddress;
  Qty: Double; const Ref: string);
var
  M: TStockMovement;
begin
  M := FJournal.Add(mkIssue, ItemBySku[ASku], Qty);
  M.FromLoc := Loc;
  M.Reference := Ref;
  try
    FJournal.Post(FJournal.Count - 1);
  except
    { a failed issue must not stay in the journal as an open entry }
    FJournal.Delete(FJournal.Count - 1);
    raise;
  end;
end;

procedure TInventory.AdjustStock(const ASku: string; const Loc: TLocationAddress;
  NewQty: Double; const Reason: string);
var
  Item: TInventoryItem;
  Idx: Integer;
  Current, Delta: Double;
  M: TStockMovement;
begin
  Item := ItemBySku[ASku];
  Idx := Item.FindLevel(Loc);
  if Idx < 0 then Current := 0 else Current := Item.FLevels[Idx].OnHand;
  Delta := NewQty - Current;
  if Abs(Delta) < StockEpsilon then
    Exit;
  M := FJournal.Add(mkAdjustment, Item, Delta);
  M.FromLoc := Loc; M.ToLoc := Loc;
  M.Reference := Reason;
  FJournal.Post(FJournal.Count - 1);
  Idx := Item.FindLevel(Loc);
  if Idx >= 0 then
    Item.FLevels[Idx].LastCounted := Now;
end;

{ --- valuation -------------------------------------------------------------- }

function TInventory.TotalValue: Currency;
var
  I: Integer;
begin
  Result := 0;
  for I := 0 to Count - 1 do
    Result := Result + Items[I].StockValue;
end;

procedure TInventory.ReorderList(Dest: TStrings; IncludeOnOrder: Boolean);
var
  I: Integer;
  Item: TInventoryItem;
  Qty, Covered: Double;
  Total: Currency;

  procedure AddLine(const ASku, ADesc: string; AQty: Double; AUnit: TStockUnit; ACost: Currency);
  begin
    Dest.Add(Format('%-12s %-40s %14s %12.2f', [ASku, ADesc, FormatQuantity(AQty, AUnit), Double(ACost)]));
  end;

begin
  Dest.BeginUpdate;
  try
    Dest.Clear;
    Dest.Add(Format('Reorder proposal for %s, %s', [FName, DateToStr(Date)]));
    Dest.Add('');
    Total := 0;
    for I := 0 to Count - 1 do
    begin
      Item := Items[I];
      if not Item.NeedsReorder then Continue;
      if IncludeOnOrder then Covered := Item.Available + Item.OnOrder else Covered := Item.Available;
      Qty := Item.ReorderQty;
      if Qty <= 0 then Qty := Item.ReorderPoint * (1 + SafetyFactor) - Covered;
      if (Qty <= 0) or (Covered > Item.ReorderPoint * (1 + SafetyFactor)) and IncludeOnOrder then Continue;
      AddLine(Item.Sku, Item.Description, Qty, Item.StockUnit, Qty * Item.UnitCost);
      Total := Total + Qty * Item.UnitCost;
    end;
    Dest.Add(StringOfChar('=', 81));
    Dest.Add(Format('%-67s %13.2f', ['Total ' + DefaultCurrency, Double(Total)]));
  finally
    Dest.EndUpdate;
  end;
end;

{ Plain quicksort over the item list.  TList.Sort wants a function that
  takes pointers, this one takes the typed compare function directly. }
procedure TInventory.Sort(Compare: TItemCompare);

  procedure QuickSort(L, R: Integer);
  var
    I, J: Integer;
    Pivot: TInventoryItem;
  begin
    repeat
      I := L;
      J := R;
      Pivot := Items[(L + R) div 2];
      repeat
        while Compare(Items[I], Pivot) < 0 do Inc(I);
        while Compare(Items[J], Pivot) > 0 do Dec(J);
        if I <= J then
        begin
          FItems.Exchange(I, J);
          Inc(I);
          Dec(J);
        end;
      until I > J;
      if L < J then
        QuickSort(L, J);
      L := I;
    until I >= R;
  end;

begin
  if (Count > 1) and Assigned(Compare) then
    QuickSort(0, Count - 1);
end;

{ --- CSV import / export ---------------------------------------------------

  Column layout (first line may be a header, it is recognised by the word
  "sku" in the first field):

    sku;description;category;unit;cost;price;reorder point;reorder qty;flags

  Category and unit are given by their short names.  Cost and price use a
  '.' as the decimal separator whatever the locale says.
  --------------------------------------------------------------------------- }

procedure TInventory.ImportCsv(Lines: TStrings; out Imported, Rejected: Integer);
var
  Fields: TStringList;
  LineNo: Integer;
  Item: TInventoryItem;
  Errors: TStringList;

  function FieldOf(Index: Integer): string;
  begin
    if Index < Fields.Count then
      Result := Trim(Fields[Index])
    else
      Result := '';
  end;

  function NumberOf(Index: Integer; Default: Double): Double;
  var
    S: string;
    Code, P: Integer;
  begin
    S := FieldOf(Index);
    if S = '' then
    begin
      Result := Default;
      Exit;
    end;
    P := Pos(',', S);
    if P > 0 then S[P] := '.';          { tolerate one decimal comma }
    Val(S, Result, Code);
    if Code <> 0 then
      raise EConvertError.CreateFmt('line %d: "%s" is not a number', [LineNo + 1, S]);
  end;

  function CategoryOf(const S: string): TItemCategory;
  var
    C: TItemCategory;
  begin
    for C := Low(TItemCategory) to High(TItemCategory) do
      if SameText(S, CategoryNames[C]) or (SameText(S, Copy(CategoryNames[C], 1, 3))) then
      begin
        Result := C;
        Exit;
      end;
    Result := icComponent;
  end;

  function UnitOf(const S: string): TStockUnit;
  var
    U: TStockUnit;
  begin
    Result := suEach;
    for U := Low(TStockUnit) to High(TStockUnit) do
      if SameText(S, UnitNames[U]) then
      begin
        Result := U;
        Break;
      end;
  end;

  procedure Reject(const Why: string);
  begin
    Inc(Rejected);
    LogEvent('Import line %d rejected: %s', [LineNo + 1, Why]);
  end;

begin
  Imported := 0;
  Rejected := 0;
  Fields := TStringList.Create;
  Errors := TStringList.Create;
  BeginUpdate;
  try
    for LineNo := 0 to Lines.Count - 1 do
    begin
      if Trim(Lines[LineNo]) = '' then Continue;
      if Copy(TrimLeft(Lines[LineNo]), 1, 1) = '#' then Continue;   // comment line
      SplitCsvLine(Lines[LineNo], Fields);
      if (LineNo = 0) and SameText(FieldOf(0), 'sku') then Continue;
      if Fields.Count < 2 then
      begin
        Reject('too few fields');
        Continue;
      end;
      try
        Item := FindItem(TInventoryItem.NormaliseSku(FieldOf(0)));
        if Item = nil then
          if Pos('K', UpperCase(FieldOf(8))) > 0 then
            Item := AddItem(TKitItem, FieldOf(0), FieldOf(1))
          else if Pos('S', UpperCase(FieldOf(8))) > 0 then
            Item := AddItem(TSerialisedItem, FieldOf(0), FieldOf(1))
          else
            Item := AddItem(TInventoryItem, FieldOf(0), FieldOf(1))
        else
          Item.Description := FieldOf(1);
        Item.Category := CategoryOf(FieldOf(2));
        Item.StockUnit := UnitOf(FieldOf(3));
        Item.StandardCost := NumberOf(4, 0);
        Item.ListPrice := NumberOf(5, 0);
        Item.ReorderPoint := NumberOf(6, 0);
        Item.ReorderQty := NumberOf(7, 0);
        if FieldOf(8) <> '' then
          Item.Flags := StrToFlags(FieldOf(8));
        Errors.Clear;
        if not Item.Validate(Errors) then
          LogEvent('Imported %s with problems: %s', [Item.Sku, Errors.CommaText]);
        Inc(Imported);
      except
        on E: EConvertError do Reject(E.Message);
        on E: EInventoryError do Reject(E.Message);
        on E: Exception do
          Reject(E.ClassName + ': ' + E.Message);   { keep going, the log has it }
      end;
    end;
  finally
    EndUpdate;
    Errors.Free;
    Fields.Free;
  end;
end;

procedure TInventory.ExportCsv(Lines: TStrings);
var
  I: Integer;
  S: string;
  OldSep: Char;
begin
  OldSep := DecimalSeparator;
  DecimalSeparator := '.';
  Lines.BeginUpdate;
  try
    Lines.Clear;
    Lines.Add('sku;description;category;unit;cost;price;reorder point;reorder qty;flags');
    for I := 0 to Count - 1 do
      with Items[I] do
      begin
        S := QuoteCsvField(Sku) + FieldSeparator +
             QuoteCsvField(Description) + FieldSeparator +
             QuoteCsvField(CategoryNames[Category]) + FieldSeparator +
             UnitNames[StockUnit] + FieldSeparator +
             FormatFloat('0.00##', StandardCost) + FieldSeparator +
             FormatFloat('0.00', ListPrice) + FieldSeparator +
             FormatFloat('0.###', ReorderPoint) + FieldSeparator +
             FormatFloat('0.###', ReorderQty) + FieldSeparator +
             FlagsToStr(Flags);
        Lines.Add(S);
      end;
  finally
    Lines.EndUpdate;
    DecimalSeparator := OldSep;
  end;
end;

{ ===========================================================================
  TStockReport
  =========================================================================== }

constructor TStockReport.Create(AInventory: TInventory);
begin
   inherited Create;
   FInventory := AInventory;
   FLines := TStringList.Create;
   FPageWidth := 80;
   FPageLength := 60;
   FTitle := 'Stock report';
end;

destructor TStockReport.Destroy;
begin
   FLines.Free;
   inherited Destroy;
end;

procedure TStockReport.Clear;
begin
   FLines.Clear;
   FLineNo := 0;
   FPageNo := 0;
end;

procedure TStockReport.Header;
var
   S, Right: string;
begin
   Inc(FPageNo);
   Right := Format('Page %d', [FPageNo]);
   S := FTitle + ' - ' + FInventory.Name;
   if Length(S) + Length(Right) + 1 > FPageWidth then
      S := Copy(S, 1, FPageWidth - Length(Right) - 4) + '...';
   FLines.Add(S + StringOfChar(' ', FPageWidth - Length(S) - Length(Right)) + Right);
   FLines.Add(FormatDateTime('dd.mm.yyyy hh:nn', Now));
   FLines.Add(StringOfChar('=', FPageWidth));
   FLineNo := 3;
end;

procedure TStockReport.Footer;
begin
   while FLineNo < FPageLength - 1 do
   begin
      FLines.Add('');
      Inc(FLineNo);
   end;
   FLines.Add(#12);      { form feed for the line printer }
   FLineNo := 0;
end;

procedure TStockReport.Line(const S: string);
begin
   if FLineNo = 0 then
      Header
   else if FLineNo >= FPageLength - 2 then
   begin
      Footer;
      Header;
   end;
   FLines.Add(Copy(S, 1, FPageWidth));
   Inc(FLineNo);
end;

procedure TStockReport.Separator(Ch: Char);
begin
   Line(StringOfChar(Ch, FPageWidth));
end;

function TStockReport.Columns(const Values: array of string;
   const Widths: array of Integer): string;
var
   I, W: Integer;
   V: string;
begin
   Result := '';
   for I := Low(Values) to High(Values) do
   begin
      if I <= High(Widths) then W := Widths[I] else W := 10;
      V := Values[I];
      if W < 0 then                       // negative width = right aligned
      begin
         W := -W;
         if Length(V) < W then V := StringOfChar(' ', W - Length(V)) + V;
      end
      else if Length(V) < W then
         V := V + StringOfChar(' ', W - Length(V));
      Result := Result + Copy(V, 1, W) + ' ';
   end;
   Result := TrimRight(Result);
end;

Procedure TStockReport.BuildValuation;
Var
   Cat: TItemCategory;
   I, Shown: Integer;
   Item: TInventoryItem;
   CatTotal, GrandTotal: Currency;
Begin
   Clear;
   FTitle := 'Stock valuation';
   GrandTotal := 0;
   For Cat := Low(TItemCategory) To High(TItemCategory) Do
   Begin
      CatTotal := 0;
      Shown := 0;
      For I := 0 To FInventory.Count - 1 Do
      Begin
         Item := FInventory[I];
         If (Item.Category <> Cat) Or (Abs(Item.OnHand) < StockEpsilon) Then Continue;
         If Shown = 0 Then
         Begin
            Line('');
            Line(UpperCase(CategoryNames[Cat]));
            Separator;
         End;
         Line(Columns([Item.Sku, Item.Description, FormatQuantity(Item.OnHand, Item.StockUnit),
            FormatFloat('#,##0.00', Item.StockValue)], [12, 34, -14, -14]));
         CatTotal := CatTotal + Item.StockValue;
         Inc(Shown);
      End;
      If Shown > 0 Then
      Begin
         Separator('.');
         Line(Columns(['', Format('%d items', [Shown]), '', FormatFloat('#,##0.00', CatTotal)],
            [12, 34, -14, -14]));
      End;
      GrandTotal := GrandTotal + CatTotal;
   End;
   Line('');
   Separator('=');
   Line(Columns(['TOTAL', DefaultCurrency, '', FormatFloat('#,##0.00', GrandTotal)], [12, 34, -14, -14]));
   Footer;
End;

{ --------------------------------------------------------------------------- }

procedure RegisterDefaults;
begin
  CurrentUser := 'system';
  LastInventoryError := 0;
  { GlobalInventory := TInventory.Create('Main');  -- created on demand now }
end;

initialization
  LogLines := TStringList.Create;
  IdCounter := 1000;
  RegisterDefaults;

finalization
  FreeAndNil(GlobalInventory);
  FreeAndNil(LogLines);

end.
