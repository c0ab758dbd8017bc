{******************************************************************************}
{                                                                              }
{  Ledger.pas                                                                  }
{                                                                              }
{  Small double-entry bookkeeping ledger.  Keeps a chart of accounts, a        }
{  journal of entries made of debit/credit lines, posts them to monthly        }
{  totals and produces trial balance, income statement, balance sheet and     }
{  receivables ageing reports as plain text.                                   }
{                                                                              }
{  Notes:                                                                      }
{    - Amounts are held as Currency (fixed point, four decimals).              }
{    - The fiscal year may start in any month; period 0 is the opening        }
{      period, 1..12 are the regular months and 13 is the closing period.     }
{    - The binary file format is little endian and starts with a packed        }
{      TLedgerHeader.                                                          }
{                                                                              }
{******************************************************************************}

unit Ledger;

{$H+}
{$B-}
{.$DEFINE LEDGER_NATIVE}      { remove the dot to use the native timer and beep }
{$IFDEF LEDGER_DEBUG}
  {$ASSERTIONS ON}
  {$RANGECHECKS ON}
  {$OVERFLOWCHECKS ON}
{$ELSE}
  {$ASSERTIONS OFF}
{$ENDIF}

interface

uses
  {$IFDEF LEDGER_NATIVE}
  Windows,
  {$ENDIF}
  SysUtils, Classes, Contnrs, Types, DateUtils, Math;

const
  LedgerVersion     = '2.4.1';
  LedgerFileVersion = $0204;
  MaxAccountCode    = 12;
  MaxMemoLength     = 80;
  MaxLinesPerEntry  = 64;
  DefaultCurrency   = 'EUR';
  DefaultSeparator  = ';';

  // Period numbers inside a fiscal year
  OpeningPeriod = 0;
  FirstPeriod   = 1;
  LastPeriod    = 12;
  ClosingPeriod = 13;

  {$IFDEF LEDGER_DEBUG}
  TraceEnabled = True;
  {$ELSE}
  TraceEnabled = False;
  {$ENDIF}

type
  { Basic enumerations and sets }
  TAccountKind   = (akAsset, akLiability, akEquity, akIncome, akExpense);
  TAccountKinds  = set of TAccountKind;
  TEntryStatus   = (esDraft, esPosted, esReversed, esVoid);
  TEntryStatuses = set of TEntryStatus;
  TPeriodState   = (psOpen, psLocked, psClosed);
  TAccountFlag   = (afHidden, afReconcilable, afControl, afTaxable, afForeign);
  TAccountFlags  = set of TAccountFlag;
  TAgeBucket     = (abCurrent, ab30, ab60, ab90, abOver90);
  TReportAlign   = (raLeft, raRight, raCenter);

  TAccountCode = string[MaxAccountCode];
  TPeriodIndex = OpeningPeriod..ClosingPeriod;
  TMonthNumber = 1..12;
  TMonthTotals = array[TMonthNumber] of Currency;
  TAgeTotals   = array[TAgeBucket] of Currency;
  TCharSet     = set of AnsiChar;

  { On-disk header.  Do not change the field order: files written by older
    versions must still load. }
  PLedgerHeader = ^TLedgerHeader;
  TLedgerHeader = packed record
    Signature    : array[0..3] of AnsiChar;
    Version      : Word;
    Flags        : Byte;
    Reserved     : Byte;
    AccountCount : LongInt;
    EntryCount   : LongInt;
    Created      : TDateTime;
    YearStart    : TDateTime;
    CurrencyCode : array[0..2] of AnsiChar;
    Padding      : array[0..4] of Byte;
    Checksum     : Cardinal;
  end;

  TMoney = record
    Amount       : Currency;
    CurrencyCode : string[3];
  end;

  PPostingLine = ^TPostingLine;
  TPostingLine = record
    AccountCode : TAccountCode;
    Debit       : Currency;
    Credit      : Currency;
    Memo        : string;
    TaxCode     : Char;
  end;
  TPostingLines = array of TPostingLine;

  TReportColumn = record
    Caption : string;
    Width   : Integer;
    Align   : TReportAlign;
  end;
  TReportColumns = array of TReportColumn;

  TBalanceRow = record
    Code    : TAccountCode;
    Name    : string;
    Debit   : Currency;
    Credit  : Currency;
  end;

  { Exceptions }
  ELedgerError = class(Exception);

  EAccountNotFound = class(ELedgerError)
  private
    FCode: string;
  public
    constructor CreateCode(const ACode: string);
    property Code: string read FCode;
  end;

  EDuplicateAccount = class(ELedgerError);

  EUnbalancedEntry = class(ELedgerError)
  private
    FDifference: Currency;
    FEntryNumber: Integer;
  public
    constructor CreateEntry(AEntryNumber: Integer; ADifference: Currency);
    property Difference: Currency read FDifference;
    property EntryNumber: Integer read FEntryNumber;
  end;

  EPeriodClosed = class(ELedgerError);
  ELedgerFormat = class(ELedgerError);

  { Forward declarations }
  TLedger       = class;
  TAccount      = class;
  TJournalEntry = class;

  { Events }
  TLedgerNotifyEvent = procedure(Sender: TObject) of object;
  TAccountEvent  = procedure(Sender: TObject; Account: TAccount) of object;
  TEntryEvent    = procedure(Sender: TObject; Entry: TJournalEntry;
                             var Allow: Boolean) of object;
  TProgressEvent = procedure(Sender: TObject; Position, Total: Integer;
                             var Cancel: Boolean) of object;
  TFormatMoneyEvent = procedure(Sender: TObject; Value: Currency;
    var Text: string) of object;

  {---------------------------------------------------------------------------}
  { TAccount                                                                  }
  {---------------------------------------------------------------------------}
  TAccount = class(TPersistent)
  private
    FCode: string;
    FName: string;
    FParentCode: string;
    FKind: TAccountKind;
    FFlags: TAccountFlags;
    FOpeningBalance: Currency;
    FMonthDebits: TMonthTotals;
    FMonthCredits: TMonthTotals;
    FLedger: TLedger;
    FTag: Integer;
    FLastPosting: TDateTime;
    FOnChange: TNotifyEvent;
    function GetBalance: Currency;
    function GetMonthNet(Month: TMonthNumber): Currency;
    function GetTotalDebit: Currency;
    function GetTotalCredit: Currency;
    procedure SetName(const Value: string);
    procedure SetFlags(const Value: TAccountFlags);
    procedure SetOpeningBalance(const Value: Currency);
  protected
    procedure Changed; virtual;
    procedure AssignTo(Dest: TPersistent); override;
    function NormalSign: Integer; dynamic;
    function GetDisplayName: string; virtual;
  public
    constructor Create(ALedger: TLedger; const ACode, AName: string;
      AKind: TAccountKind); reintroduce; virtual;
    destructor Destroy; override;
    procedure Assign(Source: TPersistent); override;
    procedure ApplyPosting(ADate: TDateTime; ADebit, ACredit: Currency);
    procedure ClearTotals;
    function BalanceAt(ADate: TDateTime): Currency;
    function IsDebitNormal: Boolean;
    function IsBalanceSheet: Boolean;
    class function KindFromCode(const ACode: string): TAccountKind;
    class function ValidCode(const ACode: string): Boolean;
    class function KindName(AKind: TAccountKind): string;
    property MonthNet[Month: TMonthNumber]: Currency read GetMonthNet;
    property Balance: Currency read GetBalance;
    property TotalDebit: Currency read GetTotalDebit;
    property TotalCredit: Currency read GetTotalCredit;
    property Ledger: TLedger read FLedger;
    property DisplayName: string read GetDisplayName;
    property LastPosting: TDateTime read FLastPosting;
  published
    property Code: string read FCode;
    property Name: string read FName write SetName;
    property ParentCode: string read FParentCode write FParentCode;
    property Kind: TAccountKind read FKind write FKind default akAsset;
    property Flags: TAccountFlags read FFlags write SetFlags default [];
    property OpeningBalance: Currency read FOpeningBalance write SetOpeningBalance;
    property Tag: Integer read FTag write FTag default 0;
    property OnChange: TNotifyEvent read FOnChange write FOnChange;
  end;

  TAccountClass = class of TAccount;

  {---------------------------------------------------------------------------}
  { TJournalEntry                                                             }
  {---------------------------------------------------------------------------}
  TJournalEntry = class(TObject)
  private
    FNumber: Integer;
    FDate: TDateTime;
    FReference: string;
    FDescription: string;
    FStatus: TEntryStatus;
    FLines: TPostingLines;
    FLineCount: Integer;
    FReversalOf: Integer;
    FCreatedBy: string;
    function GetLine(Index: Integer): TPostingLine;
    function GetTotalDebit: Currency;
    function GetTotalCredit: Currency;
    procedure Grow;
  protected
    procedure CheckEditable; virtual;
  public
    constructor Create(ANumber: Integer; ADate: TDateTime); virtual;
    destructor Destroy; override;
    procedure AddLine(const ACode: string; ADebit, ACredit: Currency;
      const AMemo: string = ''); overload;
    procedure AddLine(const ALine: TPostingLine); overload;
    procedure AddDebit(const ACode: string; AAmount: Currency; const AMemo: string = '');
    procedure AddCredit(const ACode: string; AAmount: Currency; const AMemo: string = '');
    procedure DeleteLine(Index: Integer);
    procedure Clear;
    function IsBalanced: Boolean;
    function Difference: Currency;
    procedure Validate(ALedger: TLedger); virtual;
    function Reverse(ANewNumber: Integer; ADate: TDateTime): TJournalEntry;
    function Summary: string;
    property Lines[Index: Integer]: TPostingLine read GetLine; default;
    property LineCount: Integer read FLineCount;
    property Number: Integer read FNumber;
    property Date: TDateTime read FDate write FDate;
    property Reference: string read FReference write FReference;
    property Description: string read FDescription write FDescription;
    property Status: TEntryStatus read FStatus;
    property ReversalOf: Integer read FReversalOf;
    property CreatedBy: string read FCreatedBy write FCreatedBy;
    property TotalDebit: Currency read GetTotalDebit;
    property TotalCredit: Currency read GetTotalCredit;
  end;

  TJournalEntryClass = class of TJournalEntry;

  {---------------------------------------------------------------------------}
  { TLedger                                                                   }
  {---------------------------------------------------------------------------}
  TLedger = class(TComponent)
  private
    FAccounts: TStringList;
    FEntries: TObjectList;
    FFiscalYearStart: TDateTime;
    FPeriodStates: array[TPeriodIndex] of TPeriodState;
    FCurrencyCode: string;
    FNextEntryNo: Integer;
    FModified: Boolean;
    FUpdateCount: Integer;
    FFileName: string;
    FAccountClass: TAccountClass;
    FEntryClass: TJournalEntryClass;
    FUserName: string;
    FOnAccountAdded: TAccountEvent;
    FOnBeforePost: TEntryEvent;
    FOnAfterPost: TLedgerNotifyEvent;
    FOnProgress: TProgressEvent;
    FOnChange: TNotifyEvent;
    FOnFormatMoney: TFormatMoneyEvent;
    function GetAccount(Index: Integer): TAccount;
    function GetAccountCount: Integer;
    function GetEntry(Index: Integer): TJournalEntry;
    function GetEntryCount: Integer;
    function GetPeriodState(Period: TPeriodIndex): TPeriodState;
    procedure SetCurrencyCode(const Value: string);
    procedure SetFiscalYearStart(const Value: TDateTime);
    procedure AccountChanged(Sender: TObject);
  protected
    procedure DoChange; dynamic;
    function DoProgress(APosition, ATotal: Integer): Boolean; virtual;
    procedure Notification(AComponent: TComponent; Operation: TOperation); override;
    procedure Loaded; override;
    procedure RebuildTotals; virtual;
    procedure WriteReportHeader(AReport: TStrings; const ATitle: string); virtual;
  public
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
    procedure BeginUpdate;
    procedure EndUpdate;
    procedure Clear;
    function AddAccount(const ACode, AName: string; AKind: TAccountKind): TAccount; overload;
    function AddAccount(const ACode, AName: string): TAccount; overload;
    procedure DeleteAccount(const ACode: string);
    function FindAccount(const ACode: string): TAccount;
    function AccountByCode(const ACode: string): TAccount;
    function NewEntry(ADate: TDateTime; const ADescription: string = ''): TJournalEntry;
    function FindEntry(ANumber: Integer): TJournalEntry;
    procedure PostEntry(AEntry: TJournalEntry);
    procedure ReverseEntry(ANumber: Integer; ADate: TDateTime);
    procedure VoidEntry(ANumber: Integer);
    function PeriodOf(ADate: TDateTime): TPeriodIndex;
    function PeriodStart(APeriod: TPeriodIndex): TDateTime;
    function PeriodEnd(APeriod: TPeriodIndex): TDateTime;
    procedure LockPeriod(APeriod: TPeriodIndex);
    procedure ClosePeriod(APeriod: TPeriodIndex);
    procedure CloseYear(const ARetainedEarningsCode: string);
    procedure TrialBalance(AReport: TStrings);
    procedure IncomeStatement(AReport: TStrings; AFrom, ATo: TDateTime);
    procedure BalanceSheet(AReport: TStrings; AAt: TDateTime);
    procedure AgeReceivables(AReport: TStrings; const AControlCode: string; AAt: TDateTime);
    procedure AccountStatement(AReport: TStrings; const ACode: string; AFrom, ATo: TDateTime);
    procedure SaveToStream(AStream: TStream);
    procedure LoadFromStream(AStream: TStream);
    procedure SaveToFile(const AFileName: string);
    procedure LoadFromFile(const AFileName: string);
    procedure ExportCSV(const AFileName: string; ASeparator: Char = DefaultSeparator);
    function ImportCSV(const AFileName: string; ASeparator: Char = DefaultSeparator): Integer;
    function FormatAmount(AValue: Currency): string;
    class function FormatMoney(AValue: Currency; const ACurrency: string = ''): string;
    class function DefaultChart: TStringList;
    property Accounts[Index: Integer]: TAccount read GetAccount;
    property AccountCount: Integer read GetAccountCount;
    property Entries[Index: Integer]: TJournalEntry read GetEntry;
    property EntryCount: Integer read GetEntryCount;
    property PeriodState[Period: TPeriodIndex]: TPeriodState read GetPeriodState;
    property Modified: Boolean read FModified write FModified;
    property FileName: string read FFileName;
    property AccountClass: TAccountClass read FAccountClass write FAccountClass;
    property EntryClass: TJournalEntryClass read FEntryClass write FEntryClass;
  published
    property CurrencyCode: string read FCurrencyCode write SetCurrencyCode;
    property FiscalYearStart: TDateTime read FFiscalYearStart write SetFiscalYearStart;
    property UserName: string read FUserName write FUserName;
    property OnAccountAdded: TAccountEvent read FOnAccountAdded write FOnAccountAdded;
    property OnBeforePost: TEntryEvent read FOnBeforePost write FOnBeforePost;
    property OnAfterPost: TLedgerNotifyEvent read FOnAfterPost write FOnAfterPost;
    property OnProgress: TProgressEvent read FOnProgress write FOnProgress;
    property OnChange: TNotifyEvent read FOnChange write FOnChange;
    property OnFormatMoney: TFormatMoneyEvent read FOnFormatMoney write FOnFormatMoney;
  end;

  {---------------------------------------------------------------------------}
  { TReportWriter - fixed width column text output                            }
  {---------------------------------------------------------------------------}
  TReportWriter = class
  private
    FColumns: TReportColumns;
    FLines: TStrings;
    FSeparator: string;
    FCurrent: TStringList;
    function GetTotalWidth: Integer;
  public
    constructor Create(ALines: TStrings);
    destructor Destroy; override;
    procedure AddColumn(const ACaption: string; AWidth: Integer; AAlign: TReportAlign = raLeft);
    procedure Cell(const AText: string); overload;
    procedure Cell(AValue: Currency); overload;
    procedure Cell(AValue: Integer); overload;
    procedure Cell(AValue: TDateTime; const AFormat: string); overload;
    procedure EndRow;
    procedure HeaderRow;
    procedure Rule(AChar: Char = '-');
    procedure Blank;
    procedure Text(const S: string);
    property TotalWidth: Integer read GetTotalWidth;
    property Separator: string read FSeparator write FSeparator;
  end;

{ External helpers }
{$IFDEF LEDGER_NATIVE}
function GetTickCount: Cardinal; stdcall; external 'kernel32.dll';
function QueryPerformanceCounter(var lpCount: Int64): LongBool; stdcall;
  external 'kernel32.dll' name 'QueryPerformanceCounter';
function MessageBeep(uType: Cardinal): LongBool; stdcall; external 'user32.dll';
{$ENDIF}
function ldg_crc32(Crc: Cardinal; Buf: Pointer; Len: Cardinal): Cardinal; cdecl;
  external 'ldgutil.dll' name 'ldg_crc32';

{ Money and text helpers }
function ParseMoney(const S: string): Currency;
function TryParseMoney(const S: string; out Value: Currency): Boolean;
function MoneyToWords(AValue: Currency): string;
function RoundMoney(AValue: Currency; ADecimals: Integer = 2): Currency;
function SplitAmount(AValue: Currency; AParts: Integer): TPostingLines;
function PadLeft(const S: string; AWidth: Integer; AChar: Char = ' '): string;
function PadRight(const S: string; AWidth: Integer; AChar: Char = ' '): string;
function CenterText(const S: string; AWidth: Integer): string;

{ Date helpers }
function EndOfMonthDate(ADate: TDateTime): TDateTime;
function AddBusinessDays(ADate: TDateTime; ADays: Integer): TDateTime;
function IsBusinessDay(ADate: TDateTime): Boolean;
function MonthsBetweenDates(AFrom, ATo: TDateTime): Integer;
function AgeBucketOf(ADue, AAt: TDateTime): TAgeBucket;
function EasterSunday(AYear: Word): TDateTime;

{ Low level }
function ChecksumBuffer(P: PChar; Len: Integer): Cardinal;
function ScanToken(var P: PChar; ASeparator: Char): string;

procedure Register;

implementation

uses
  StrUtils;

{$R LedgerStrings.res}
{$R *.dcr}

resourcestring
  SAccountNotFound   = 'Account "%s" not found';
  SDuplicateAccount  = 'Account "%s" already exists';
  SInvalidCode       = 'Invalid account code "%s"';
  SUnbalanced        = 'Entry %d is out of balance by %s';
  SPeriodClosed      = 'Period %d is closed';
  SPeriodLocked      = 'Period %d is locked';
  SEntryNotFound     = 'Journal entry %d not found';
  SNotEditable       = 'Entry %d has already been posted';
  SBadSignature      = 'File is not a ledger file';
  SBadVersion        = 'Unsupported ledger file version %d.%d';
  SBadChecksum       = 'Ledger file checksum mismatch';
  SNoLines           = 'Entry %d has no lines';
  STooManyLines      = 'Entry %d has too many lines (max %d)';
  SInvalidAmount     = '"%s" is not a valid amount';
  SAccountInUse      = 'Account "%s" has postings and cannot be deleted';

const
  SignatureBytes: array[0..3] of AnsiChar = ('L', 'D', 'G', 'R');

  AccountKindNames: array[TAccountKind] of string =
    ('Asset', 'Liability', 'Equity', 'Income', 'Expense');

  EntryStatusNames: array[TEntryStatus] of string = ('Draft', 'Posted', 'Reversed', 'Void');

  AgeBucketCaptions: array[TAgeBucket] of string =
    ('Current', '1-30', '31-60', '61-90', 'Over 90');

  // first digit of the account code decides the default kind
  CodeKindMap: array['1'..'9'] of TAccountKind = (
    akAsset, akLiability, akEquity, akIncome, akExpense,
    akExpense, akExpense, akIncome, akExpense);

  DaysInMonthTable: array[Boolean, TMonthNumber] of Byte = (
    (31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31),
    (31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31));

  DebitNormalKinds: TAccountKinds = [akAsset, akExpense];
  BalanceSheetKinds: TAccountKinds = [akAsset, akLiability, akEquity];

  CodeChars: TCharSet = ['0'..'9', 'A'..'Z', '-', '.'];
  DigitChars: TCharSet = ['0'..'9'];
  BlankChars: TCharSet = [' ', #9, #10, #13];

  Ones: array[0..19] of string = ('zero', 'one', 'two', 'three', 'four',
    'five', 'six', 'seven', 'eight', 'nine', 'ten', 'eleven', 'twelve',
    'thirteen', 'fourteen', 'fifteen', 'sixteen', 'seventeen', 'eighteen',
    'nineteen');
  Tens: array[2..9] of string = ('twenty', 'thirty', 'forty', 'fifty',
    'sixty', 'seventy', 'eighty', 'ninety');
  Scales: array[0..3] of string = ('', 'thousand', 'million', 'billion');

  BucketLimits: array[TAgeBucket] of Integer = (0, 30, 60, 90, MaxInt);

  ReportOrigin: TPoint = (X: 2; Y: 4);
  DefaultPageRect: TRect = (Left: 0; Top: 0; Right: 132; Bottom: 66);

  EmptyLine: TPostingLine = (AccountCode: ''; Debit: 0; Credit: 0; Memo: ''; TaxCode: ' ');

  DefaultChartData: array[0..17, 0..1] of string = (
    ('1000', 'Cash on hand'),
    ('1010', 'Bank current account'),
    ('1020', 'Bank savings account'),
    ('1100', 'Accounts receivable'),
    ('1200', 'Inventory'),
    ('1500', 'Equipment'),
    ('1510', 'Accumulated depreciation'),
    ('2000', 'Accounts payable'),
    ('2100', 'Sales tax payable'),
    ('2200', 'Accrued wages'),
    ('3000', 'Owner capital'),
    ('3100', 'Retained earnings'),
    ('4000', 'Sales'),
    ('4100', 'Service revenue'),
    ('5000', 'Cost of goods sold'),
    ('6000', 'Rent'),
    ('6100', 'Wages'),
    ('6200', 'Office supplies'));

  CRCPoly = $EDB88320;

var
  GCrcTable: array[Byte] of Cardinal;
  GCrcTableReady: Boolean = False;
  GLastTick: Cardinal = 0;
  GTickLow: Word absolute GLastTick;
  GInstanceCount: Integer = 0;

{==============================================================================}
{ Local helpers                                                                }
{==============================================================================}

procedure Trace(const Msg: string); overload;
begin
  {$IFDEF LEDGER_DEBUG}
  {$IFDEF LEDGER_NATIVE}
  OutputDebugString(PChar(Format('[ledger %8d] %s', [GetTickCount, Msg])));
  {$ELSE}
  WriteLn(ErrOutput, '[ledger] ', Msg);
  {$ENDIF}
  {$ENDIF}
end;

procedure Trace(const Fmt: string; const Args: array of const); overload;
begin
  if TraceEnabled then
    Trace(Format(Fmt, Args));
end;

procedure BuildCrcTable;
var
  I, J: Integer;
  C: Cardinal;
begin
  for I := 0 to 255 do
  begin
    C := I;
    for J := 0 to 7 do
      if (C and 1) <> 0 then
        C := CRCPoly xor (C shr 1)
      else
        C := C shr 1;
    GCrcTable[I] := C;
  end;
  GCrcTableReady := True;
end;

{ ChecksumBuffer
  Plain table driven CRC-32 over Len bytes starting at P.  We walk the
  buffer with a PChar rather than indexing so that it also works on
  memory that is not an array (records, stream buffers). }
function ChecksumBuffer(P: PChar; Len: Integer): Cardinal;
var
  Crc: Cardinal;
  Stop: PChar;
begin
  if not GCrcTableReady then
    BuildCrcTable;
  Crc := $FFFFFFFF;
  Stop := P + Len;
  while P < Stop do
  begin
    Crc := GCrcTable[Byte(Crc) xor Ord(P^)] xor (Crc shr 8);
    Inc(P);
  end;
  Result := not Crc;
end;

{ ScanToken
  Reads one field of a separated line.  Handles fields in double quotes
  with "" as an escaped quote.  On return P points past the separator or
  at the terminating #0. }
function ScanToken(var P: PChar; ASeparator: Char): string;
var
  Start: PChar;
  Quoted: Boolean;
begin
  Result := '';
  if P = nil then Exit;
  while (P^ = ' ') or (P^ = #9) do Inc(P);
  Quoted := P^ = '"';
  if Quoted then
  begin
    Inc(P);
    repeat
      Start := P;
      while (P^ <> #0) and (P^ <> '"') do
        Inc(P);
      SetString(Result, Start, P - Start);   { ... only the last chunk }
      if P^ = '"' then
      begin
        Inc(P);
        if P^ = '"' then
        begin
          Result := Result + '"';
          Inc(P);
        end
        else
          Break;
      end;
    until P^ = #0;
    while (P^ <> #0) and (P^ <> ASeparator) do Inc(P);
  end
  else
  begin
    Start := P;
    while (P^ <> #0) and (P^ <> ASeparator) do
      Inc(P);
    SetString(Result, Start, P - Start);
    Result := TrimRight(Result);
  end;
  if P^ = ASeparator then
    Inc(P);
end;

function PadLeft(const S: string; AWidth: Integer; AChar: Char = ' '): string;
begin
  if Length(S) >= AWidth then
    Result := S
  else
    Result := StringOfChar(AChar, AWidth - Length(S)) + S;
end;

function PadRight(const S: string; AWidth: Integer; AChar: Char = ' '): string;
begin
  if Length(S) >= AWidth then Result := S
  else Result := S + StringOfChar(AChar, AWidth - Length(S));
end;

function CenterText(const S: string; AWidth: Integer): string;
var
  Left: Integer;
begin
  if Length(S) >= AWidth then
  begin
    Result := Copy(S, 1, AWidth);
    Exit;
  end;
  Left := (AWidth - Length(S)) div 2;
  Result := StringOfChar(' ', Left) + S;
  Result := PadRight(Result, AWidth);
end;

{------------------------------------------------------------------------------
  Money parsing

  Accepts things like "1234.50", "1.234,50", "(250.00)", "-12", "EUR 40,00",
  "1 250.75".  The last '.' or ',' followed by one or two digits is taken as
  the decimal separator, everything else that is not a digit is ignored
  except a leading minus or surrounding parentheses.
 ------------------------------------------------------------------------------}
function TryParseMoney(const S: string; out Value: Currency): Boolean;
var
  I, DecPos, Digits: Integer;
  Negative: Boolean;
  IntPart, FracPart: string;
  C: Char;
  Whole: Int64;
  Cents: Integer;
begin
  Result := False;
  Value := 0;
  Negative := False;
  DecPos := 0;
  IntPart := '';
  FracPart := '';

  // find the decimal separator from the right
  for I := Length(S) downto 1 do
    if (S[I] = '.') or (S[I] = ',') then
    begin
      Digits := 0;
      while (I + Digits + 1 <= Length(S)) and CharInSet(S[I + Digits + 1], ['0'..'9']) do
        Inc(Digits);
      if (Digits >= 1) and (Digits <= 2) and (I + Digits = Length(TrimRight(S))) then
        DecPos := I;
      Break;
    end;

  for I := 1 to Length(S) do
  begin
    C := S[I];
    case C of
      '0'..'9':
        if (DecPos > 0) and (I > DecPos) then
          FracPart := FracPart + C
        else
          IntPart := IntPart + C;
      '-', '(':
        Negative := True;
      '.', ',', ' ', ')', '''':
        ; { group separators and the closing paren are skipped }
    else
      if not CharInSet(C, ['A'..'Z', 'a'..'z', '$']) then
        Exit;
    end;
  end;

  if (IntPart = '') and (FracPart = '') then
    Exit;
  if IntPart = '' then IntPart := '0';
  while Length(FracPart) < 2 do FracPart := FracPart + '0';

  if not TryStrToInt64(IntPart, Whole) then Exit;
  Cents := StrToInt(FracPart);
  Value := Whole + Cents / 100;
  if Negative then
    Value := -Value;
  Result := True;
end;

function ParseMoney(const S: string): Currency;
begin
  if not TryParseMoney(S, Result) then
    raise EConvertError.CreateResFmt(@SInvalidAmount, [S]) at @ParseMoney;
end;

function RoundMoney(AValue: Currency; ADecimals: Integer = 2): Currency;
var
  Factor: Int64;
  Scaled: Int64;
begin
  if ADecimals >= 4 then
  begin
    Result := AValue;
    Exit;
  end;
  Factor := 1;
  while ADecimals < 4 do begin Factor := Factor * 10; Inc(ADecimals); end;
  Scaled := PInt64(@AValue)^;
  // round half away from zero
  if Scaled >= 0 then
    Scaled := ((Scaled + Factor div 2) div Factor) * Factor
  else
    Scaled := -(((-Scaled + Factor div 2) div Factor) * Factor);
  PInt64(@Result)^ := Scaled;
end;

{ Splits AValue into AParts nearly equal amounts.  The rounding remainder
  goes into the last part so that the sum is exact. }
function SplitAmount(AValue: Currency; AParts: Integer): TPostingLines;
var
  I: Integer;
  Part, Sum: Currency;
begin
  if AParts < 1 then AParts := 1;
  SetLength(Result, AParts);
  Part := RoundMoney(AValue / AParts);
  Sum := 0;
  for I := 0 to AParts - 2 do
  begin
    Result[I] := EmptyLine;
    Result[I].Debit := Part;
    Sum := Sum + Part;
  end;
  Result[AParts - 1] := EmptyLine;
  Result[AParts - 1].Debit := AValue - Sum;
end;

{ Cheque style amount in words, e.g.
    1234.56 -> 'one thousand two hundred thirty-four and 56/100' }
function MoneyToWords(AValue: Currency): string;

  function Below1000(N: Integer): string;
  var
    H, R: Integer;
  begin
    Result := '';
    H := N div 100;
    R := N mod 100;
    if H > 0 then
      Result := Ones[H] + ' hundred';
    if R > 0 then
    begin
      if Result <> '' then Result := Result + ' ';
      if R < 20 then
        Result := Result + Ones[R]
      else
      begin
        Result := Result + Tens[R div 10];
        if R mod 10 <> 0 then
          Result := Result + '-' + Ones[R mod 10];
      end;
    end;
  end;

var
  Whole: Int64;
  Cents, Group, Scale: Integer;
  Parts: string;
  Negative: Boolean;
begin
  Negative := AValue < 0;
  if Negative then AValue := -AValue;
  Whole := Trunc(AValue);
  Cents := Round(Frac(AValue) * 100);
  if Cents = 100 then
  begin
    Inc(Whole);
    Cents := 0;
  end;

  if Whole = 0 then
    Parts := Ones[0]
  else
  begin
    Parts := '';
    Scale := 0;
    while (Whole > 0) and (Scale <= High(Scales)) do
    begin
      Group := Whole mod 1000;
      if Group > 0 then
        if Scale = 0 then
          Parts := Below1000(Group)
        else
          Parts := Trim(Below1000(Group) + ' ' + Scales[Scale] + ' ' + Parts);
      Whole := Whole div 1000;
      Inc(Scale);
    end;
  end;

  Result := Format('%s and %.2d/100', [Parts, Cents]);
  if Negative then
    Result := 'minus ' + Result;
end;

{==============================================================================}
{ Date helpers                                                                 }
{==============================================================================}

function EndOfMonthDate(ADate: TDateTime): TDateTime;
var
  Y, M, D: Word;
begin
  DecodeDate(ADate, Y, M, D);
  D := DaysInMonthTable[IsLeapYear(Y), M];
  Result := EncodeDate(Y, M, D);
end;

function IsBusinessDay(ADate: TDateTime): Boolean;
var
  Y, M, D: Word;
  Easter: TDateTime;
begin
  Result := DayOfTheWeek(ADate) in [1..5];
  if not Result then Exit;
  DecodeDate(ADate, Y, M, D);
  { fixed holidays }
  if ((M = 1) and (D = 1)) or ((M = 5) and (D = 1)) or
     ((M = 12) and (D in [25, 26])) then
  begin
    Result := False;
    Exit;
  end;
  { moveable holidays around Easter }
  Easter := EasterSunday(Y);
  if (Trunc(ADate) = Trunc(Easter) - 2) or (Trunc(ADate) = Trunc(Easter) + 1) then
    Result := False;
end;

function AddBusinessDays(ADate: TDateTime; ADays: Integer): TDateTime;
var
  Step: Integer;
begin
  Result := Trunc(ADate);
  if ADays >= 0 then Step := 1 else Step := -1;
  ADays := Abs(ADays);
  while ADays > 0 do
  begin
    Result := Result + Step;
    if IsBusinessDay(Result) then
      Dec(ADays);
  end;
end;

function MonthsBetweenDates(AFrom, ATo: TDateTime): Integer;
var
  Y1, M1, D1, Y2, M2, D2: Word;
begin
  DecodeDate(AFrom, Y1, M1, D1);
  DecodeDate(ATo, Y2, M2, D2);
  Result := (Y2 - Y1) * 12 + (M2 - M1);
  if D2 < D1 then
    Dec(Result);
end;

function AgeBucketOf(ADue, AAt: TDateTime): TAgeBucket;
var
  Days: Integer;
begin
  Days := Trunc(AAt) - Trunc(ADue);
  Result := abCurrent;
  if Days <= 0 then Exit;
  while (Result < High(TAgeBucket)) and (Days > BucketLimits[Result]) do
    Result := Succ(Result);
  // Days = 0 handled above, so 1..30 lands in ab30 and so on
end;

(* Anonymous Gregorian algorithm.  Valid for any year after 1582; we only
   need it for business day calculations so there is no range check. *)
function EasterSunday(AYear: Word): TDateTime;
var
  a, b, c, d, e, f, g, h, i, k, l, m: Integer;
  Month, Day: Integer;
begin
  a := AYear mod 19;
  b := AYear div 100; c := AYear mod 100;
  d := b div 4; e := b mod 4;
  f := (b + 8) div 25;
  g := (b - f + 1) div 3;
  h := (19*a + b - d - g + 15) mod 30;
  i := c div 4; k := c mod 4;
  l := (32 + 2*e + 2*i - h - k) mod 7;
  m := (a + 11*h + 22*l) div 451;
  Month := (h + l - 7*m + 114) div 31;
  Day := ((h + l - 7*m + 114) mod 31) + 1;
  Result := EncodeDate(AYear, Month, Day);
end;

{==============================================================================}
{ Exceptions                                                                   }
{==============================================================================}

constructor EAccountNotFound.CreateCode(const ACode: string);
begin
  inherited CreateResFmt(@SAccountNotFound, [ACode]);
  FCode := ACode;
end;

constructor EUnbalancedEntry.CreateEntry(AEntryNumber: Integer; ADifference: Currency);
begin
  inherited CreateResFmt(@SUnbalanced, [AEntryNumber, CurrToStrF(ADifference, ffFixed, 2)]);
  FEntryNumber := AEntryNumber;
  FDifference := ADifference;
end;

{==============================================================================}
{ TAccount                                                                     }
{==============================================================================}

constructor TAccount.Create(ALedger: TLedger; const ACode, AName: string;
  AKind: TAccountKind);
begin
  inherited Create;
  if not ValidCode(ACode) then
    raise ELedgerError.CreateResFmt(@SInvalidCode, [ACode]);
  FLedger := ALedger;
  FCode := UpperCase(ACode);
  FName := AName;
  FKind := AKind;
  FFlags := [];
  ClearTotals;
  InterlockedIncrement(GInstanceCount);
end;

destructor TAccount.Destroy;
begin
  InterlockedDecrement(GInstanceCount);
  FOnChange := nil;
  inherited Destroy;
end;

procedure TAccount.Assign(Source: TPersistent);
var
  Src: TAccount;
begin
  if Source is TAccount then
  begin
    Src := TAccount(Source);
    FName := Src.FName;
    FParentCode := Src.FParentCode;
    FKind := Src.FKind;
    FFlags := Src.FFlags;
    FOpeningBalance := Src.FOpeningBalance;
    FMonthDebits := Src.FMonthDebits;
    FMonthCredits := Src.FMonthCredits;
    FLastPosting := Src.FLastPosting;
    Changed;
  end
  else
    inherited Assign(Source);
end;

procedure TAccount.AssignTo(Dest: TPersistent);
begin
  if Dest is TStrings then
  begin
    with TStrings(Dest) do
    begin
      Clear;
      Values['Code'] := FCode;
      Values['Name'] := FName;
      Values['Kind'] := KindName(FKind);
      Values['Parent'] := FParentCode;
      Values['Opening'] := CurrToStr(FOpeningBalance);
      Values['Balance'] := CurrToStr(Balance);
    end;
  end
  else
    inherited AssignTo(Dest);
end;

procedure TAccount.Changed;
begin
  if Assigned(FOnChange) then
    FOnChange(Self);
end;

function TAccount.NormalSign: Integer;
begin
  if FKind in DebitNormalKinds then
    Result := 1
  else
    Result := -1;
end;

function TAccount.GetDisplayName: string;
begin
  Result := FCode + ' ' + FName;
  if afHidden in FFlags then
    Result := '(' + Result + ')';
end;

function TAccount.GetTotalDebit: Currency;
var
  M: TMonthNumber;
begin
  Result := 0;
  for M := Low(TMonthNumber) to High(TMonthNumber) do
    Result := Result + FMonthDebits[M];
end;

function TAccount.GetTotalCredit: Currency;
var
  M: TMonthNumber;
begin
  Result := 0;
  for M := Low(TMonthNumber) to High(TMonthNumber) do
    Result := Result + FMonthCredits[M];
end;

{ Balance is returned with the natural sign of the account: a debit
  balance on an asset is positive, a credit balance on a liability is
  positive as well. }
function TAccount.GetBalance: Currency;
begin
  Result := FOpeningBalance + (GetTotalDebit - GetTotalCredit) * NormalSign;
end;

function TAccount.GetMonthNet(Month: TMonthNumber): Currency;
begin
  Result := (FMonthDebits[Month] - FMonthCredits[Month]) * NormalSign;
end;

function TAccount.BalanceAt(ADate: TDateTime): Currency;
var
  Last: TPeriodIndex;
  M: Integer;
begin
  Result := FOpeningBalance;
  if FLedger = nil then Exit;
  Last := FLedger.PeriodOf(ADate);
  if Last > LastPeriod then Last := LastPeriod;
  for M := FirstPeriod to Last do
    Result := Result + (FMonthDebits[M] - FMonthCredits[M]) * NormalSign;
end;

procedure TAccount.SetName(const Value: string);
begin
  if Value <> FName then
  begin
    FName := Trim(Value);
    Changed;
  end;
end;

procedure TAccount.SetFlags(const Value: TAccountFlags);
begin
  if Value <> FFlags then
  begin
    // a control account is always reconcilable
    if afControl in Value then
      FFlags := Value + [afReconcilable]
    else
      FFlags := Value;
    Changed;
  end;
end;

procedure TAccount.SetOpeningBalance(const Value: Currency);
begin
  if FOpeningBalance<>Value then begin FOpeningBalance:=Value; Changed; end;
end;

procedure TAccount.ApplyPosting(ADate: TDateTime; ADebit, ACredit: Currency);
var
  Period: TPeriodIndex;
begin
  if FLedger <> nil then
    Period := FLedger.PeriodOf(ADate)
  else
    Period := MonthOf(ADate);
  case Period of
    OpeningPeriod:
      FOpeningBalance := FOpeningBalance + (ADebit - ACredit) * NormalSign;
    FirstPeriod..LastPeriod:
      begin
        FMonthDebits[Period] := FMonthDebits[Period] + ADebit;
        FMonthCredits[Period] := FMonthCredits[Period] + ACredit;
      end;
    ClosingPeriod:
      begin
        { closing entries are booked into the last regular month }
        FMonthDebits[LastPeriod] := FMonthDebits[LastPeriod] + ADebit;
        FMonthCredits[LastPeriod] := FMonthCredits[LastPeriod] + ACredit;
      end;
  end;
  if ADate > FLastPosting then
    FLastPosting := ADate;
end;

procedure TAccount.ClearTotals;
begin
  FillChar(FMonthDebits, SizeOf(FMonthDebits), 0);
  FillChar(FMonthCredits, SizeOf(FMonthCredits), 0);
  FLastPosting := 0;
end;

function TAccount.IsDebitNormal: Boolean;
begin
  Result := FKind in DebitNormalKinds;
end;

function TAccount.IsBalanceSheet: Boolean;
begin
  Result := FKind in BalanceSheetKinds;
end;

class function TAccount.KindFromCode(const ACode: string): TAccountKind;
begin
  if (ACode <> '') and (ACode[1] in ['1'..'9']) then
    Result := CodeKindMap[ACode[1]]
  else
    Result := akAsset;
end;

class function TAccount.ValidCode(const ACode: string): Boolean;
var
  I: Integer;
begin
  Result := (Length(ACode) > 0) and (Length(ACode) <= MaxAccountCode);
  if Result then
    for I := 1 to Length(ACode) do
      if not (UpCase(ACode[I]) in CodeChars) then
      begin
        Result := False;
        Break;
      end;
  // codes may not start or end with a separator
  if Result then
    Result := not (ACode[1] in ['-', '.']) and not (ACode[Length(ACode)] in ['-', '.']);
end;

class function TAccount.KindName(AKind: TAccountKind): string;
begin
  Result := AccountKindNames[AKind];
end;

{==============================================================================}
{ TJournalEntry                                                                }
{==============================================================================}

constructor TJournalEntry.Create(ANumber: Integer; ADate: TDateTime);
begin
    inherited Create;
    FNumber := ANumber;
    FDate := Trunc(ADate);
    FStatus := esDraft;
    FLineCount := 0;
    FReversalOf := 0;
    SetLength(FLines, 4);
end;

destructor TJournalEntry.Destroy;
begin
    FLines := nil;
    inherited;
end;

procedure TJournalEntry.Grow;
var
    NewCap: Integer;
begin
    NewCap := Length(FLines);
    if NewCap < 8 then
        NewCap := 8
    else
        NewCap := NewCap * 2;
    SetLength(FLines, NewCap);
end;

procedure TJournalEntry.CheckEditable;
begin
    if FStatus <> esDraft then
        raise ELedgerError.CreateResFmt(@SNotEditable, [FNumber]);
end;

function TJournalEntry.GetLine(Index: Integer): TPostingLine;
begin
    if (Index < 0) or (Index >= FLineCount) then
        raise EListError.CreateFmt('Line index out of bounds (%d)', [Index]);
    Result := FLines[Index];
end;

procedure TJournalEntry.AddLine(const ACode: string; ADebit, ACredit: Currency;
  const AMemo: string = '');
var
  Line: TPostingLine;
begin
  Line := EmptyLine;
  Line.AccountCode := UpperCase(ACode);
  Line.Debit := ADebit;
  Line.Credit := ACredit;
  Line.Memo := Copy(AMemo, 1, MaxMemoLength);
  AddLine(Line);
end;

procedure TJournalEntry.AddLine(const ALine: TPostingLine);
begin
  CheckEditable;
  if FLineCount >= MaxLinesPerEntry then
    raise ELedgerError.CreateResFmt(@STooManyLines, [FNumber, MaxLinesPerEntry]);
  if FLineCount = Length(FLines) then
    Grow;
  FLines[FLineCount] := ALine;
  Inc(FLineCount);
end;

procedure TJournalEntry.AddDebit(const ACode: string; AAmount: Currency; const AMemo: string);
begin
  if AAmount < 0 then
    AddLine(ACode, 0, -AAmount, AMemo)
  else
    AddLine(ACode, AAmount, 0, AMemo);
end;

procedure TJournalEntry.AddCredit(const ACode: string; AAmount: Currency; const AMemo: string);
begin
  if AAmount < 0 then AddLine(ACode, -AAmount, 0, AMemo) else AddLine(ACode, 0, AAmount, AMemo);
end;

procedure TJournalEntry.DeleteLine(Index: Integer);
var
  I: Integer;
begin
  CheckEditable;
  if (Index < 0) or (Index >= FLineCount) then Exit;
  for I := Index to FLineCount - 2 do
    FLines[I] := FLines[I + 1];
  Dec(FLineCount);
  FLines[FLineCount] := EmptyLine;
end;

procedure TJournalEntry.Clear;
begin
  CheckEditable;
  FLineCount := 0;
  SetLength(FLines, 4);
end;

function TJournalEntry.GetTotalDebit: Currency;
var
  I: Integer;
begin
  Result := 0;
  for I := 0 to FLineCount - 1 do
    Result := Result + FLines[I].Debit;
end;

function TJournalEntry.GetTotalCredit: Currency;
var
  I: Integer;
begin
  Result := 0;
  for I := 0 to FLineCount - 1 do Result := Result + FLines[I].Credit;
end;

function TJournalEntry.Difference: Currency;
begin
  Result := GetTotalDebit - GetTotalCredit;
end;

function TJournalEntry.IsBalanced: Boolean;
begin
  Result := (FLineCount >= 2) and (Difference = 0);
end;

{ Validate
  Checks that the entry can be posted to ALedger: it must have lines,
  balance, refer only to existing accounts and fall into an open period.
  Raises the first problem found. }
procedure TJournalEntry.Validate(ALedger: TLedger);
var
  I: Integer;
  Period: TPeriodIndex;
begin
  if FLineCount = 0 then
    raise ELedgerError.CreateResFmt(@SNoLines, [FNumber]);
  if not IsBalanced then
    raise EUnbalancedEntry.CreateEntry(FNumber, Difference);
  for I := 0 to FLineCount - 1 do
    with FLines[I] do
    begin
      if ALedger.FindAccount(AccountCode) = nil then
        raise EAccountNotFound.CreateCode(AccountCode);
      if (Debit <> 0) and (Credit <> 0) then
        raise ELedgerError.CreateFmt('Entry %d line %d has both debit and credit', [FNumber, I + 1]);
      if (Debit < 0) or (Credit < 0) then
        raise ELedgerError.CreateFmt('Entry %d line %d has a negative amount', [FNumber, I + 1]);
    end;
  Period := ALedger.PeriodOf(FDate);
  case ALedger.PeriodState[Period] of
    psOpen: ; // fine
    psLocked:
      raise EPeriodClosed.CreateResFmt(@SPeriodLocked, [Period]);
    psClosed:
      raise EPeriodClosed.CreateResFmt(@SPeriodClosed, [Period]);
  end;
end;

function TJournalEntry.Reverse(ANewNumber: Integer; ADate: TDateTime): TJournalEntry;
var
  I: Integer;
  Line: TPostingLine;
begin
  Result := TJournalEntryClass(ClassType).Create(ANewNumber, ADate);
  try
    Result.FReference := FReference;
    Result.FDescription := 'Reversal of #' + IntToStr(FNumber) + ': ' + FDescription;
    Result.FReversalOf := FNumber;
    for I := 0 to FLineCount - 1 do
    begin
      Line := FLines[I];
      Line.Debit := FLines[I].Credit;
      Line.Credit := FLines[I].Debit;
      Result.AddLine(Line);
    end;
  except
    Result.Free;
    raise;
  end;
end;

function TJournalEntry.Summary: string;
begin
  Result := Format('#%-6d %s  %-30s %12s  %s',
    [FNumber, FormatDateTime('yyyy-mm-dd', FDate), Copy(FDescription, 1, 30),
     CurrToStrF(TotalDebit, ffNumber, 2), EntryStatusNames[FStatus]]);
end;

{==============================================================================}
{ TLedger                                                                      }
{==============================================================================}

constructor TLedger.Create(AOwner: TComponent);
var
  P: TPeriodIndex;
  Y, M, D: Word;
begin
  inherited Create(AOwner);
  FAccounts := TStringList.Create;
  FAccounts.Sorted := True;
  FAccounts.Duplicates := dupError;
  FAccounts.CaseSensitive := False;
  FEntries := TObjectList.Create(True);
  FCurrencyCode := DefaultCurrency;
  FNextEntryNo := 1;
  FAccountClass := TAccount;
  FEntryClass := TJournalEntry;
  DecodeDate(Date, Y, M, D);
  FFiscalYearStart := EncodeDate(Y, 1, 1);
  for P := Low(TPeriodIndex) to High(TPeriodIndex) do
    FPeriodStates[P] := psOpen;
  {$IFDEF LEDGER_NATIVE}
  GLastTick := GetTickCount;
  {$ENDIF}
end;

destructor TLedger.Destroy;
var
  I: Integer;
begin
  for I := 0 to FAccounts.Count - 1 do
    FAccounts.Objects[I].Free;
  FreeAndNil(FAccounts);
  FreeAndNil(FEntries);
  inherited Destroy;
end;

procedure TLedger.Loaded;
begin
  inherited Loaded;
  if FCurrencyCode = '' then
    FCurrencyCode := DefaultCurrency;
end;

procedure TLedger.Notification(AComponent: TComponent; Operation: TOperation);
begin
  inherited Notification(AComponent, Operation);
  // nothing linked yet; kept for descendants that attach a data source
end;

procedure TLedger.BeginUpdate;
begin
  Inc(FUpdateCount);
end;

procedure TLedger.EndUpdate;
begin
  if FUpdateCount > 0 then
  begin
    Dec(FUpdateCount);
    if FUpdateCount = 0 then
      DoChange;
  end;
end;

procedure TLedger.DoChange;
begin
  FModified := True;
  if (FUpdateCount = 0) and Assigned(FOnChange) then
    FOnChange(Self);
end;

function TLedger.DoProgress(APosition, ATotal: Integer): Boolean;
var
  Cancel: Boolean;
begin
  Cancel := False;
  if Assigned(FOnProgress) then
    FOnProgress(Self, APosition, ATotal, Cancel);
  Result := not Cancel;
end;

procedure TLedger.Clear;
var
  I: Integer;
  P: TPeriodIndex;
begin
  BeginUpdate;
  try
    for I := FAccounts.Count - 1 downto 0 do
      FAccounts.Objects[I].Free;
    FAccounts.Clear;
    FEntries.Clear;
    FNextEntryNo := 1;
    for P := Low(P) to High(P) do FPeriodStates[P] := psOpen;
    FFileName := '';
  finally
    EndUpdate;
  end;
end;

function TLedger.GetAccount(Index: Integer): TAccount;
begin
  Result := TAccount(FAccounts.Objects[Index]);
end;

function TLedger.GetAccountCount: Integer;
begin
  Result := FAccounts.Count;
end;

function TLedger.GetEntry(Index: Integer): TJournalEntry;
begin
  Result := TJournalEntry(FEntries[Index]);
end;

function TLedger.GetEntryCount: Integer;
begin
  Result := FEntries.Count;
end;

function TLedger.GetPeriodState(Period: TPeriodIndex): TPeriodState;
begin
  Result := FPeriodStates[Period];
end;

procedure TLedger.SetCurrencyCode(const Value: string);
var
  S: string;
begin
  S := UpperCase(Trim(Value));
  if Length(S) <> 3 then
    raise ELedgerError.CreateFmt('Invalid currency code "%s"', [Value]);
  if S <> FCurrencyCode then
  begin
    FCurrencyCode := S;
    DoChange;
  end;
end;

procedure TLedger.SetFiscalYearStart(const Value: TDateTime);
begin
  if Trunc(Value) <> Trunc(FFiscalYearStart) then
  begin
    if FEntries.Count > 0 then
      raise ELedgerError.Create('Cannot move the fiscal year once entries exist');
    FFiscalYearStart := StartOfTheMonth(Value);
    DoChange;
  end;
end;

procedure TLedger.AccountChanged(Sender: TObject);
begin
  DoChange;
end;

function TLedger.AddAccount(const ACode, AName: string; AKind: TAccountKind): TAccount;
var
  Idx: Integer;
begin
  if FAccounts.Find(ACode, Idx) then
    raise EDuplicateAccount.CreateResFmt(@SDuplicateAccount, [ACode]);
  Result := FAccountClass.Create(Self, ACode, AName, AKind);
  try
    FAccounts.AddObject(Result.Code, Result);
  except
    Result.Free;
    raise;
  end;
  Result.OnChange := AccountChanged;
  if Assigned(FOnAccountAdded) then
    FOnAccountAdded(Self, Result);
  DoChange;
end;

function TLedger.AddAccount(const ACode, AName: string): TAccount;
begin
  Result := AddAccount(ACode, AName, TAccount.KindFromCode(ACode));
end;

procedure TLedger.DeleteAccount(const ACode: string);
var
  Idx, I, J: Integer;
  Entry: TJournalEntry;
begin
  if not FAccounts.Find(ACode, Idx) then
    raise EAccountNotFound.CreateCode(ACode);
  { refuse to delete an account that is referenced by any entry, posted or not }
  for I := 0 to FEntries.Count - 1 do
  begin
    Entry := TJournalEntry(FEntries[I]);
    for J := 0 to Entry.LineCount - 1 do
      if SameText(Entry.FLines[J].AccountCode, ACode) then
        raise ELedgerError.CreateResFmt(@SAccountInUse, [ACode]);
  end;
  FAccounts.Objects[Idx].Free;
  FAccounts.Delete(Idx);
  DoChange;
end;

function TLedger.FindAccount(const ACode: string): TAccount;
var
  Idx: Integer;
begin
  if FAccounts.Find(ACode, Idx) then
    Result := TAccount(FAccounts.Objects[Idx])
  else
    Result := nil;
end;

function TLedger.AccountByCode(const ACode: string): TAccount;
begin
  Result := FindAccount(ACode);
  if Result = nil then
    raise EAccountNotFound.CreateCode(ACode) at ReturnAddress;
end;

function TLedger.NewEntry(ADate: TDateTime; const ADescription: string): TJournalEntry;
begin
  Result := FEntryClass.Create(FNextEntryNo, ADate);
  Result.Description := ADescription;
  Result.CreatedBy := FUserName;
  FEntries.Add(Result);
  Inc(FNextEntryNo);
end;

{ Entries are kept in creation order, so the number is usually the index
  plus one.  Try that first before the linear scan. }
function TLedger.FindEntry(ANumber: Integer): TJournalEntry;
var
  I: Integer;
begin
	Result := nil;
	I := ANumber - 1;
	if (I >= 0) and (I < FEntries.Count) and (TJournalEntry(FEntries[I]).Number = ANumber) then
	begin
		Result := TJournalEntry(FEntries[I]);
		Exit;
	end;
	for I := 0 to FEntries.Count - 1 do
		if TJournalEntry(FEntries[I]).Number = ANumber then
		begin
			Result := TJournalEntry(FEntries[I]);
			Break;
		end;
end;

procedure TLedger.PostEntry(AEntry: TJournalEntry);
var
  I: Integer;
  Allow: Boolean;
  Account: TAccount;
begin
  if AEntry.Status <> esDraft then
    raise ELedgerError.CreateResFmt(@SNotEditable, [AEntry.Number]);
  AEntry.Validate(Self);
  Allow := True;
  if Assigned(FOnBeforePost) then
    FOnBeforePost(Self, AEntry, Allow);
  if not Allow then
    Exit;

  BeginUpdate;
  try
    for I := 0 to AEntry.LineCount - 1 do
      with AEntry.FLines[I] do
      begin
        Account := AccountByCode(AccountCode);
        Account.ApplyPosting(AEntry.Date, Debit, Credit);
      end;
    AEntry.FStatus := esPosted;
    Trace('posted entry %d (%d lines)', [AEntry.Number, AEntry.LineCount]);
  finally
    EndUpdate;
  end;

  if Assigned(FOnAfterPost) then
    FOnAfterPost(Self);
end;

procedure TLedger.ReverseEntry(ANumber: Integer; ADate: TDateTime);
var
  Original, Reversal: TJournalEntry;
begin
  Original := FindEntry(ANumber);
  if Original = nil then
    raise ELedgerError.CreateResFmt(@SEntryNotFound, [ANumber]);
  if Original.Status <> esPosted then
    raise ELedgerError.CreateFmt('Only posted entries can be reversed (entry %d is %s)',
      [ANumber, EntryStatusNames[Original.Status]]);

  Reversal := Original.Reverse(FNextEntryNo, ADate);
  FEntries.Add(Reversal);
  Inc(FNextEntryNo);
  try
    PostEntry(Reversal);
    Original.FStatus := esReversed;
  except
    // leave the reversal as a draft so the user can see what went wrong
    on E: EPeriodClosed do
    begin
      Reversal.FDescription := Reversal.FDescription + ' [' + E.Message + ']';
      raise;
    end;
  end;
end;

PROCEDURE TLedger.VoidEntry(ANumber: Integer);
VAR
  Entry: TJournalEntry;
BEGIN
  Entry := FindEntry(ANumber);
  IF Entry = NIL THEN
    RAISE ELedgerError.CreateResFmt(@SEntryNotFound, [ANumber]);
  CASE Entry.Status OF
    esDraft:
      Entry.FStatus := esVoid;
    esPosted:
      RAISE ELedgerError.CreateFmt('Entry %d is posted; reverse it instead', [ANumber]);
    esReversed, esVoid:
      ; { already out of the books }
  END;
  DoChange;
END;

{------------------------------------------------------------------------------}
{ Periods                                                                      }
{------------------------------------------------------------------------------}

function TLedger.PeriodOf(ADate: TDateTime): TPeriodIndex;
var
   Months: Integer;
begin
   if Trunc(ADate) < Trunc(FFiscalYearStart) then
      Result := OpeningPeriod
   else
   begin
      Months := MonthsBetweenDates(FFiscalYearStart, ADate) + 1;
      if Months > LastPeriod then
         Result := ClosingPeriod
      else
         Result := Months;
   end;
end;

function TLedger.PeriodStart(APeriod: TPeriodIndex): TDateTime;
begin
   case APeriod of
      OpeningPeriod: Result := IncDay(FFiscalYearStart, -1);
      ClosingPeriod: Result := IncMonth(FFiscalYearStart, 12);
   else
      Result := IncMonth(FFiscalYearStart, APeriod - 1);
   end;
end;

function TLedger.PeriodEnd(APeriod: TPeriodIndex): TDateTime;
begin
   if APeriod in [OpeningPeriod, ClosingPeriod] then
      Result := PeriodStart(APeriod)
   else
      Result := EndOfMonthDate(PeriodStart(APeriod));
end;

procedure TLedger.LockPeriod(APeriod: TPeriodIndex);
begin
  if FPeriodStates[APeriod] = psClosed then
    raise EPeriodClosed.CreateResFmt(@SPeriodClosed, [APeriod]);
  FPeriodStates[APeriod] := psLocked;
  DoChange;
end;

procedure TLedger.ClosePeriod(APeriod: TPeriodIndex);
var
  P: TPeriodIndex;
  I: Integer;
  Entry: TJournalEntry;
begin
  // all earlier periods must be closed first
  if APeriod > Low(TPeriodIndex) then
    for P := Low(TPeriodIndex) to Pred(APeriod) do
      if FPeriodStates[P] <> psClosed then
        raise EPeriodClosed.CreateFmt('Period %d must be closed before period %d', [P, APeriod]);

  // and no drafts may be left in this one
  for I := 0 to FEntries.Count - 1 do
  begin
    Entry := TJournalEntry(FEntries[I]);
    if (Entry.Status = esDraft) and (PeriodOf(Entry.Date) = APeriod) then
      raise ELedgerError.CreateFmt('Draft entry %d is still open in period %d', [Entry.Number, APeriod]);
  end;

  FPeriodStates[APeriod] := psClosed;
  DoChange;
end;

{ CloseYear
  Moves the net result of all income and expense accounts into the given
  retained earnings account with one closing entry dated on the last day
  of the fiscal year, then closes period 13. }
procedure TLedger.CloseYear(const ARetainedEarningsCode: string);
var
  I: Integer;
  Account, Retained: TAccount;
  Entry: TJournalEntry;
  Net, Profit: Currency;
  YearEnd: TDateTime;
begin
  Retained := AccountByCode(ARetainedEarningsCode);
  if Retained.Kind <> akEquity then
    raise ELedgerError.CreateFmt('%s is not an equity account', [Retained.Code]);

  YearEnd := IncDay(IncMonth(FFiscalYearStart, 12), -1);
  Entry := NewEntry(YearEnd, 'Year end closing');
  Profit := 0;
  for I := 0 to AccountCount - 1 do
  begin
    Account := Accounts[I];
    if Account.Kind in [akIncome, akExpense] then
    begin
      Net := Account.TotalDebit - Account.TotalCredit;
      if Net = 0 then Continue;
      if Net > 0 then
        Entry.AddCredit(Account.Code, Net, 'close')
      else
        Entry.AddDebit(Account.Code, -Net, 'close');
      Profit := Profit - Net;
    end;
  end;

  if Entry.LineCount = 0 then
  begin
    FEntries.Remove(Entry);   { owned: frees it }
    Dec(FNextEntryNo);
  end
  else
  begin
    if Profit >= 0 then
      Entry.AddCredit(Retained.Code, Profit, 'net profit')
    else
      Entry.AddDebit(Retained.Code, -Profit, 'net loss');
    PostEntry(Entry);
  end;

  for I := FirstPeriod to LastPeriod do
    if FPeriodStates[I] <> psClosed then
      FPeriodStates[I] := psClosed;
  FPeriodStates[ClosingPeriod] := psClosed;
  DoChange;
end;

procedure TLedger.RebuildTotals;
var
  I, J: Integer;
  Entry: TJournalEntry;
  Cancel: Boolean;
begin
  for I := 0 to AccountCount - 1 do
    Accounts[I].ClearTotals;
  Cancel := False;
  for I := 0 to FEntries.Count - 1 do
  begin
    Entry := TJournalEntry(FEntries[I]);
    if Entry.Status in [esPosted, esReversed] then
      for J := 0 to Entry.LineCount - 1 do
        with Entry.FLines[J] do
          AccountByCode(AccountCode).ApplyPosting(Entry.Date, Debit, Credit);
    if (I mod 250 = 0) and not DoProgress(I, FEntries.Count) then
    begin
      Cancel := True;
      Break;
    end;
  end;
  if Cancel then
    raise EAbort.Create('Rebuild cancelled');
end;

{------------------------------------------------------------------------------}
{ Formatting and reports                                                       }
{------------------------------------------------------------------------------}

class function TLedger.FormatMoney(AValue: Currency; const ACurrency: string): string;
var
  S: string;
begin
  S := FormatFloat('#,##0.00', Abs(AValue));
  if AValue < 0 then
    S := '(' + S + ')'
  else
    S := S + ' ';
  if ACurrency <> '' then
    Result := ACurrency + ' ' + S
  else
    Result := S;
end;

function TLedger.FormatAmount(AValue: Currency): string;
begin
  Result := FormatMoney(AValue);
  if Assigned(FOnFormatMoney) then
    FOnFormatMoney(Self, AValue, Result);
end;

procedure TLedger.WriteReportHeader(AReport: TStrings; const ATitle: string);
begin
  AReport.Add(StringOfChar('=', 78));
  AReport.Add(CenterText(UpperCase(ATitle), 78));
  AReport.Add(CenterText(Format('Currency: %s    Printed: %s', [FCurrencyCode,
    FormatDateTime('dd mmm yyyy hh:nn', Now)]), 78));
  AReport.Add(StringOfChar('=', 78));
  AReport.Add('');
end;

procedure TLedger.TrialBalance(AReport: TStrings);
var
  W: TReportWriter;
  I: Integer;
  Account: TAccount;
  Net, SumDebit, SumCredit: Currency;
begin
  AReport.BeginUpdate;
  W := TReportWriter.Create(AReport);
  try
    WriteReportHeader(AReport, 'Trial balance');
    W.AddColumn('Code', 8);
    W.AddColumn('Account', 36);
    W.AddColumn('Debit', 16, raRight);
    W.AddColumn('Credit', 16, raRight);
    W.HeaderRow;
    SumDebit := 0; SumCredit := 0;
    for I := 0 to AccountCount - 1 do
    begin
      Account := Accounts[I];
      if afHidden in Account.Flags then Continue;
      Net := Account.TotalDebit - Account.TotalCredit;
      if Account.IsDebitNormal then
        Net := Net + Account.OpeningBalance
      else
        Net := Net - Account.OpeningBalance;
      if Net = 0 then Continue;
      W.Cell(Account.Code);
      W.Cell(Account.Name);
      if Net > 0 then
      begin
        W.Cell(Net); W.Cell('');
        SumDebit := SumDebit + Net;
      end
      else
      begin
        W.Cell(''); W.Cell(-Net);
        SumCredit := SumCredit - Net;
      end;
      W.EndRow;
    end;
    W.Rule;
    W.Cell(''); W.Cell('Totals'); W.Cell(SumDebit); W.Cell(SumCredit); W.EndRow;
    W.Rule('=');
    if SumDebit <> SumCredit then
      W.Text('*** OUT OF BALANCE BY ' + FormatAmount(SumDebit - SumCredit) + ' ***');
  finally
    W.Free;
    AReport.EndUpdate;
  end;
end;

procedure TLedger.IncomeStatement(AReport: TStrings; AFrom, ATo: TDateTime);
var
  W: TReportWriter;
  K: TAccountKind;
  I, M, P1, P2: Integer;
  Account: TAccount;
  Amount, Subtotal, NetIncome: Currency;
begin
  P1 := PeriodOf(AFrom); if P1 < FirstPeriod then P1 := FirstPeriod;
  P2 := PeriodOf(ATo);   if P2 > LastPeriod then P2 := LastPeriod;
  NetIncome := 0;
  W := TReportWriter.Create(AReport);
  try
    WriteReportHeader(AReport, Format('Income statement %s - %s',
      [DateToStr(AFrom), DateToStr(ATo)]));
    W.AddColumn('', 4);
    W.AddColumn('Account', 44);
    W.AddColumn('Amount', 18, raRight);
    for K := akIncome to akExpense do
    begin
      W.Text(UpperCase(TAccount.KindName(K)));
      Subtotal := 0;
      for I := 0 to AccountCount - 1 do
      begin
        Account := Accounts[I];
        if Account.Kind <> K then Continue;
        Amount := 0;
        for M := P1 to P2 do
          Amount := Amount + Account.MonthNet[M];
        if Amount = 0 then Continue;
        W.Cell(''); W.Cell(Account.DisplayName); W.Cell(Amount); W.EndRow;
        Subtotal := Subtotal + Amount;
      end;
      W.Rule;
      W.Cell(''); W.Cell('Total ' + LowerCase(TAccount.KindName(K))); W.Cell(Subtotal); W.EndRow;
      W.Blank;
      case K of
        akIncome: NetIncome := NetIncome + Subtotal;
        akExpense: NetIncome := NetIncome - Subtotal;
      end;
    end;
    W.Rule('=');
    if NetIncome >= 0 then W.Cell('') else W.Cell('!');
    W.Cell('NET INCOME');
    W.Cell(NetIncome);
    W.EndRow;
  finally
    W.Free;
  end;
end;

procedure TLedger.BalanceSheet(AReport: TStrings; AAt: TDateTime);
var
  W: TReportWriter;
  K: TAccountKind;
  I: Integer;
  Account: TAccount;
  Amount: Currency;
  Totals: array[TAccountKind] of Currency;
  Earnings: Currency;
begin
  FillChar(Totals, SizeOf(Totals), 0);
  W := TReportWriter.Create(AReport);
  try
    WriteReportHeader(AReport, 'Balance sheet at ' + FormatDateTime('d mmmm yyyy', AAt));
    W.AddColumn('Code', 8);
    W.AddColumn('Account', 40);
    W.AddColumn('Balance', 18, raRight);

    for K := Low(TAccountKind) to High(TAccountKind) do
    begin
      for I := 0 to AccountCount - 1 do
      begin
        Account := Accounts[I];
        if Account.Kind <> K then Continue;
        Amount := Account.BalanceAt(AAt);
        Totals[K] := Totals[K] + Amount;
        if (K in BalanceSheetKinds) and (Amount <> 0) then
        begin
          W.Cell(Account.Code);
          W.Cell(Account.Name);
          W.Cell(Amount);
          W.EndRow;
        end;
      end;
      if K in BalanceSheetKinds then
      begin
        if K = akEquity then
        begin
          { current year result has not been closed into equity yet }
          Earnings := Totals[akIncome] - Totals[akExpense];
          // wrong: income/expense are not summed yet at this point
          // Earnings := 0;
          W.Cell(''); W.Cell('Current year earnings'); W.Cell(Earnings); W.EndRow;
          Totals[akEquity] := Totals[akEquity] + Earnings;
        end;
        W.Rule;
        W.Cell(''); W.Cell('Total ' + TAccount.KindName(K)); W.Cell(Totals[K]); W.EndRow;
        W.Blank;
      end;
    end;

    W.Rule('=');
    W.Cell(''); W.Cell('Liabilities and equity');
    W.Cell(Totals[akLiability] + Totals[akEquity]);
    W.EndRow;
    if Totals[akAsset] <> Totals[akLiability] + Totals[akEquity] then
      W.Text(Format('Warning: assets (%s) do not equal liabilities plus equity (%s)', [FormatAmount(Totals[akAsset]), FormatAmount(Totals[akLiability] + Totals[akEquity])]));
  finally
    W.Free;
  end;
end;

{ AgeReceivables
  Very simple ageing: every debit on the control account is an invoice
  whose due date is the entry date plus 30 days, and credits are applied
  to the oldest open invoice first (FIFO). }
procedure TLedger.AgeReceivables(AReport: TStrings; const AControlCode: string; AAt: TDateTime);
type
  TOpenItem = record
    Ref: string;
    Due: TDateTime;
    Open: Currency;
  end;
var
  Items: array of TOpenItem;
  Count, Oldest, I, J: Integer;
  Entry: TJournalEntry;
  Pay: Currency;
  Buckets: TAgeTotals;
  B: TAgeBucket;
  W: TReportWriter;
begin
  AccountByCode(AControlCode);
  SetLength(Items, 64);
  Count := 0; Oldest := 0;
  for I := 0 to FEntries.Count - 1 do
  begin
    Entry := TJournalEntry(FEntries[I]);
    if not (Entry.Status in [esPosted, esReversed]) or (Entry.Date > AAt) then
      Continue;
    for J := 0 to Entry.LineCount - 1 do
      with Entry.FLines[J] do
        if SameText(AccountCode, AControlCode) then
        begin
          if Debit > 0 then
          begin
            if Count = Length(Items) then SetLength(Items, Count * 2);
            Items[Count].Ref := Entry.Reference;
            Items[Count].Due := Entry.Date + 30;
            Items[Count].Open := Debit;
            Inc(Count);
          end;
          Pay := Credit;
          while (Pay > 0) and (Oldest < Count) do
            with Items[Oldest] do
              if Open > Pay then
              begin
                Open := Open - Pay;
                Pay := 0;
              end
              else
              begin
                Pay := Pay - Open;
                Open := 0;
                Inc(Oldest);
              end;
        end;
  end;

  for B := Low(B) to High(B) do Buckets[B] := 0;
  W := TReportWriter.Create(AReport);
  try
    WriteReportHeader(AReport, 'Receivables ageing - ' + AControlCode);
    W.AddColumn('Reference', 14);
    W.AddColumn('Due', 12);
    W.AddColumn('Days', 6, raRight);
    W.AddColumn('Bucket', 10);
    W.AddColumn('Open', 16, raRight);
    W.HeaderRow;
    for I := Oldest to Count - 1 do
      with Items[I] do
        if Open <> 0 then
        begin
          B := AgeBucketOf(Due, AAt);
          Buckets[B] := Buckets[B] + Open;
          W.Cell(Ref);
          W.Cell(Due, 'yyyy-mm-dd');
          W.Cell(Max(0, Trunc(AAt) - Trunc(Due)));
          W.Cell(AgeBucketCaptions[B]);
          W.Cell(Open);
          W.EndRow;
        end;
    W.Rule;
    for B := Low(TAgeBucket) to High(TAgeBucket) do
      W.Text(PadRight(AgeBucketCaptions[B], 12) + PadLeft(FormatAmount(Buckets[B]), 20));
  finally
    W.Free;
  end;
end;

procedure TLedger.AccountStatement(AReport: TStrings; const ACode: string; AFrom, ATo: TDateTime);
Var
  Account: TAccount;
  W: TReportWriter;
  I, J: Integer;
  Entry: TJournalEntry;
  Running: Currency;
Begin
  Account := AccountByCode(ACode);
  Running := Account.BalanceAt(AFrom - 1);
  W := TReportWriter.Create(AReport);
  Try
    WriteReportHeader(AReport, 'Statement of account ' + Account.DisplayName);
    W.AddColumn('Date', 12); W.AddColumn('No', 7, raRight); W.AddColumn('Memo', 27);
    W.AddColumn('Debit', 13, raRight); W.AddColumn('Credit', 13, raRight);
    W.AddColumn('Balance', 14, raRight);
    W.HeaderRow;
    W.Cell(AFrom, 'yyyy-mm-dd'); W.Cell(''); W.Cell('Balance brought forward');
    W.Cell(''); W.Cell(''); W.Cell(Running); W.EndRow;
    For I := 0 To FEntries.Count - 1 Do
    Begin
      Entry := TJournalEntry(FEntries[I]);
      If (Entry.Status = esDraft) Or (Entry.Status = esVoid) Then Continue;
      If (Entry.Date < AFrom) Or (Entry.Date > ATo) Then Continue;
      For J := 0 To Entry.LineCount - 1 Do
        With Entry.FLines[J] Do
          If SameText(AccountCode, ACode) Then
          Begin
            Running := Running + (Debit - Credit) * Account.NormalSign;
            W.Cell(Entry.Date, 'yyyy-mm-dd');
            W.Cell(Entry.Number);
            If Memo <> '' Then W.Cell(Memo) Else W.Cell(Entry.Description);
            If Debit <> 0 Then W.Cell(Debit) Else W.Cell('');
            If Credit <> 0 Then W.Cell(Credit) Else W.Cell('');
            W.Cell(Running);
            W.EndRow;
          End;
    End;
    W.Rule;
  Finally
    W.Free;
  End;
End;

{------------------------------------------------------------------------------}
{ Persistence                                                                  }
{------------------------------------------------------------------------------}

procedure WriteStr(AStream: TStream; const S: string);
var
  Len: Integer;
  Buf: UTF8String;
begin
  Buf := UTF8Encode(S);
  Len := Length(Buf);
  AStream.WriteBuffer(Len, SizeOf(Len));
  if Len > 0 then
    AStream.WriteBuffer(Buf[1], Len);
end;

function ReadStr(AStream: TStream): string;
var
  Len: Integer;
  Buf: UTF8String;
begin
  AStream.ReadBuffer(Len, SizeOf(Len));
  if (Len < 0) or (Len > $100000) then
    raise ELedgerFormat.Create('Corrupt string length');
  SetLength(Buf, Len);
  if Len > 0 then
    AStream.ReadBuffer(Buf[1], Len);
  Result := UTF8ToString(Buf);
end;

procedure TLedger.SaveToStream(AStream: TStream);
var
  Header: TLedgerHeader;
  HeaderBytes: array[0..SizeOf(TLedgerHeader) - 1] of Byte absolute Header;
  I, J: Integer;
  Account: TAccount;
  Entry: TJournalEntry;
  P: TPeriodIndex;
  B: Byte;
begin
  FillChar(Header, SizeOf(Header), 0);
  with Header do
  begin
    Move(SignatureBytes, Signature, SizeOf(Signature));
    Version := LedgerFileVersion;
    Flags := 0;
    if FModified then Flags := Flags or $01;
    AccountCount := FAccounts.Count;
    EntryCount := FEntries.Count;
    Created := Now;
    YearStart := FFiscalYearStart;
    for I := 0 to 2 do
      CurrencyCode[I] := AnsiChar(FCurrencyCode[I + 1]);
    Checksum := 0;
    Checksum := ChecksumBuffer(@HeaderBytes[0], SizeOf(Header) - SizeOf(Checksum));
  end;
  AStream.WriteBuffer(Header, SizeOf(Header));

  for P := Low(TPeriodIndex) to High(TPeriodIndex) do
  begin
    B := Ord(FPeriodStates[P]);
    AStream.WriteBuffer(B, 1);
  end;

  for I := 0 to FAccounts.Count - 1 do
  begin
    Account := Accounts[I];
    with Account do
    begin
      WriteStr(AStream, Code);
      WriteStr(AStream, Name);
      WriteStr(AStream, ParentCode);
      B := Ord(Kind); AStream.WriteBuffer(B, 1);
      B := Byte(Flags); AStream.WriteBuffer(B, 1);
      AStream.WriteBuffer(FOpeningBalance, SizeOf(Currency));
    end;
  end;

  AStream.WriteBuffer(FNextEntryNo, SizeOf(Integer));
  for I := 0 to FEntries.Count - 1 do
  begin
    Entry := Entries[I];
    with Entry do
    begin
      AStream.WriteBuffer(FNumber, SizeOf(FNumber));
      AStream.WriteBuffer(FDate, SizeOf(FDate));
      B := Ord(FStatus); AStream.WriteBuffer(B, 1);
      AStream.WriteBuffer(FReversalOf, SizeOf(FReversalOf));
      WriteStr(AStream, FReference);
      WriteStr(AStream, FDescription);
      WriteStr(AStream, FCreatedBy);
      AStream.WriteBuffer(FLineCount, SizeOf(FLineCount));
      for J := 0 to FLineCount - 1 do
        with FLines[J] do
        begin
          WriteStr(AStream, string(AccountCode));
          AStream.WriteBuffer(Debit, SizeOf(Currency));
          AStream.WriteBuffer(Credit, SizeOf(Currency));
          WriteStr(AStream, Memo);
          AStream.WriteBuffer(TaxCode, SizeOf(Char));
        end;
    end;
    if not DoProgress(I + 1, FEntries.Count) then
      Abort;
  end;
end;

procedure TLedger.LoadFromStream(AStream: TStream);
var
  Header: TLedgerHeader;
  HeaderBytes: array[0..SizeOf(TLedgerHeader) - 1] of Byte absolute Header;
  I, J, N: Integer;
  Account: TAccount;
  Entry: TJournalEntry;
  Line: TPostingLine;
  P: TPeriodIndex;
  B: Byte;
  S1, S2: string;
  Stored: Cardinal;
begin
  AStream.ReadBuffer(Header, SizeOf(Header));
  if not CompareMem(@Header.Signature, @SignatureBytes, SizeOf(SignatureBytes)) then
    raise ELedgerFormat.CreateRes(@SBadSignature);
  if Hi(Header.Version) <> Hi(LedgerFileVersion) then
    raise ELedgerFormat.CreateResFmt(@SBadVersion, [Hi(Header.Version), Lo(Header.Version)]);
  Stored := Header.Checksum;
  Header.Checksum := 0;
  if ChecksumBuffer(@HeaderBytes[0], SizeOf(Header) - SizeOf(Stored)) <> Stored then
    raise ELedgerFormat.CreateRes(@SBadChecksum);

  BeginUpdate;
  try
    Clear;
    FFiscalYearStart := Header.YearStart;
    SetString(S1, PAnsiChar(@Header.CurrencyCode[0]), 3);
    FCurrencyCode := S1;

    for P := Low(TPeriodIndex) to High(TPeriodIndex) do
    begin
      AStream.ReadBuffer(B, 1);
      if B > Ord(High(TPeriodState)) then B := Ord(psOpen);
      FPeriodStates[P] := TPeriodState(B);
    end;

    for I := 0 to Header.AccountCount - 1 do
    begin
      S1 := ReadStr(AStream);
      S2 := ReadStr(AStream);
      Account := FAccountClass.Create(Self, S1, S2, akAsset);
      FAccounts.AddObject(Account.Code, Account);
      Account.OnChange := AccountChanged;
      with Account do
      begin
        FParentCode := ReadStr(AStream);
        AStream.ReadBuffer(B, 1); FKind := TAccountKind(B);
        AStream.ReadBuffer(B, 1); FFlags := TAccountFlags(B);
        AStream.ReadBuffer(FOpeningBalance, SizeOf(Currency));
      end;
    end;

    AStream.ReadBuffer(FNextEntryNo, SizeOf(Integer));
    for I := 0 to Header.EntryCount - 1 do
    begin
      Entry := FEntryClass.Create(0, 0);
      FEntries.Add(Entry);
      with Entry do
      begin
        AStream.ReadBuffer(FNumber, SizeOf(FNumber));
        AStream.ReadBuffer(FDate, SizeOf(FDate));
        AStream.ReadBuffer(B, 1);
        AStream.ReadBuffer(FReversalOf, SizeOf(FReversalOf));
        FReference := ReadStr(AStream);
        FDescription := ReadStr(AStream);
        FCreatedBy := ReadStr(AStream);
        AStream.ReadBuffer(N, SizeOf(N));
        for J := 0 to N - 1 do
        begin
          Line := EmptyLine;
          with Line do
          begin
            AccountCode := TAccountCode(ReadStr(AStream));
            AStream.ReadBuffer(Debit, SizeOf(Currency));
            AStream.ReadBuffer(Credit, SizeOf(Currency));
            Memo := ReadStr(AStream);
            AStream.ReadBuffer(TaxCode, SizeOf(Char));
          end;
          AddLine(Line);   // must happen while the entry is still a draft
        end;
        FStatus := TEntryStatus(B);
      end;
      if not DoProgress(I + 1, Header.EntryCount) then Abort;
    end;
    RebuildTotals;
  finally
    EndUpdate;
  end;
  FModified := False;
end;

procedure TLedger.SaveToFile(const AFileName: string);
var
  Stream: TFileStream;
  TempName: string;
begin
  TempName := ChangeFileExt(AFileName, '.tmp');
  Stream := TFileStream.Create(TempName, fmCreate or fmShareExclusive);
  try
    SaveToStream(Stream);
  finally
    Stream.Free;
  end;
  // keep one backup of the previous file
  if FileExists(AFileName) then
  begin
    DeleteFile(ChangeFileExt(AFileName, '.bak'));
    RenameFile(AFileName, ChangeFileExt(AFileName, '.bak'));
  end;
  if not RenameFile(TempName, AFileName) then
    raise EFCreateError.CreateFmt('Cannot rename %s to %s', [TempName, AFileName]);
  FFileName := AFileName;
  FModified := False;
end;

procedure TLedger.LoadFromFile(const AFileName: string);
var
  Stream: TStream;
begin
  Stream := TFileStream.Create(AFileName, fmOpenRead or fmShareDenyWrite);
  try
    LoadFromStream(Stream);
    FFileName := AFileName;
  finally
    Stream.Free;
  end;
end;

{ CSV layout, one line per posting line:
    number;date;reference;description;account;debit;credit;memo }
procedure TLedger.ExportCSV(const AFileName: string; ASeparator: Char);
var
  Lines: TStringList;
  I, J: Integer;
  Entry: TJournalEntry;
  FS: TFormatSettings;

  function Quote(const S: string): string;
  begin
    if (Pos(ASeparator, S) > 0) or (Pos('"', S) > 0) then
      Result := AnsiQuotedStr(S, '"')
    else
      Result := S;
  end;

begin
  FS := TFormatSettings.Create;
  FS.DecimalSeparator := '.';
  FS.ThousandSeparator := #0;
  Lines := TStringList.Create;
  try
    Lines.Add(Format('number%0:sdate%0:sreference%0:sdescription%0:saccount%0:sdebit%0:scredit%0:smemo', [ASeparator]));
    for I := 0 to FEntries.Count - 1 do
    begin
      Entry := Entries[I];
      if Entry.Status = esVoid then Continue;
      for J := 0 to Entry.LineCount - 1 do
        with Entry, FLines[J] do
          Lines.Add(IntToStr(Number) + ASeparator +
                    FormatDateTime('yyyy-mm-dd', Date) + ASeparator +
                    Quote(Reference) + ASeparator +
                    Quote(Description) + ASeparator +
                    string(AccountCode) + ASeparator +
                    CurrToStrF(Debit, ffFixed, 2, FS) + ASeparator +
                    CurrToStrF(Credit, ffFixed, 2, FS) + ASeparator +
                    Quote(Memo));
    end;
    Lines.SaveToFile(AFileName);
  finally
    Lines.Free;
  end;
end;

function TLedger.ImportCSV(const AFileName: string; ASeparator: Char): Integer;
var
  Lines: TStringList;
  I, Num, LastNum: Integer;
  P: PChar;
  Fields: array[0..7] of string;
  F: Integer;
  Entry: TJournalEntry;
  D: TDateTime;
begin
  Result := 0;
  Entry := nil;
  LastNum := -1;
  Lines := TStringList.Create;
  try
    Lines.LoadFromFile(AFileName);
    BeginUpdate;
    try
      for I := 1 to Lines.Count - 1 do   { line 0 is the header }
      begin
        if Trim(Lines[I]) = '' then Continue;
        P := PChar(Lines[I]);
        for F := Low(Fields) to High(Fields) do
          Fields[F] := ScanToken(P, ASeparator);
        Num := StrToIntDef(Fields[0], 0);
        if Num <> LastNum then
        begin
          if (Entry <> nil) and Entry.IsBalanced then
          begin
            PostEntry(Entry);
            Inc(Result);
          end;
          D := EncodeDate(StrToInt(Copy(Fields[1], 1, 4)), StrToInt(Copy(Fields[1], 6, 2)), StrToInt(Copy(Fields[1], 9, 2)));
          Entry := NewEntry(D, Fields[3]);
          Entry.Reference := Fields[2];
          LastNum := Num;
        end;
        if FindAccount(Fields[4]) = nil then
          AddAccount(Fields[4], 'Imported ' + Fields[4]);
        Entry.AddLine(Fields[4], ParseMoney(Fields[5]), ParseMoney(Fields[6]), Fields[7]);
        if (I and $3F = 0) and not DoProgress(I, Lines.Count) then Break;
      end;
      if (Entry <> nil) and (Entry.Status = esDraft) and Entry.IsBalanced then
      begin
        PostEntry(Entry);
        Inc(Result);
      end;
    finally
      EndUpdate;
    end;
  finally
    Lines.Free;
  end;
end;

class function TLedger.DefaultChart: TStringList;
var
  I: Integer;
begin
  Result := TStringList.Create;
  try
    for I := Low(DefaultChartData) to High(DefaultChartData) do
      Result.Values[DefaultChartData[I, 0]] := DefaultChartData[I, 1];
  except
    Result.Free;
    raise;
  end;
end;

{==============================================================================}
{ TReportWriter                                                                }
{==============================================================================}

constructor TReportWriter.Create(ALines: TStrings);
begin
  inherited Create;
  FLines := ALines;
  FSeparator := ' ';
  FCurrent := TStringList.Create;
end;

destructor TReportWriter.Destroy;
begin
  if FCurrent.Count > 0 then EndRow;
  FCurrent.Free;
  inherited;
end;

procedure TReportWriter.AddColumn(const ACaption: string; AWidth: Integer; AAlign: TReportAlign);
var
  N: Integer;
begin
  N := Length(FColumns);
  SetLength(FColumns, N + 1);
  with FColumns[N] do
  begin
    Caption := ACaption; Width := AWidth; Align := AAlign;
  end;
end;

function TReportWriter.GetTotalWidth: Integer;
var
  I: Integer;
begin
  Result := 0;
  for I := 0 to High(FColumns) do
    Inc(Result, FColumns[I].Width + Length(FSeparator));
  if Result > 0 then Dec(Result, Length(FSeparator));
end;

procedure TReportWriter.Cell(const AText: string);
begin
  FCurrent.Add(AText);
end;

procedure TReportWriter.Cell(AValue: Currency);
begin
  FCurrent.Add(TLedger.FormatMoney(AValue));
end;

procedure TReportWriter.Cell(AValue: Integer);
begin
  FCurrent.Add(IntToStr(AValue));
end;

procedure TReportWriter.Cell(AValue: TDateTime; const AFormat: string);
begin
  if AValue = 0 then FCurrent.Add('') else FCurrent.Add(FormatDateTime(AFormat, AValue));
end;

procedure TReportWriter.EndRow;
var
  I: Integer;
  S, Cell: string;
begin
  S := '';
  for I := 0 to FCurrent.Count - 1 do
  begin
    Cell := FCurrent[I];
    if I <= High(FColumns) then
      with FColumns[I] do
      begin
        if Length(Cell) > Width then
          Cell := Copy(Cell, 1, Width - 1) + '~';
        case Align of
          raLeft:   Cell := PadRight(Cell, Width);
          raRight:  Cell := PadLeft(Cell, Width);
          raCenter: Cell := CenterText(Cell, Width);
        end;
      end;
    if I > 0 then S := S + FSeparator;
    S := S + Cell;
  end;
  FLines.Add(TrimRight(S));
  FCurrent.Clear;
end;

procedure TReportWriter.HeaderRow;
var
  I: Integer;
begin
  for I := 0 to High(FColumns) do
    Cell(FColumns[I].Caption);
  EndRow;
  Rule;
end;

procedure TReportWriter.Rule(AChar: Char);
begin
  FLines.Add(StringOfChar(AChar, TotalWidth));
end;

procedure TReportWriter.Blank;
begin
  FLines.Add('');
end;

procedure TReportWriter.Text(const S: string);
begin
  if FCurrent.Count > 0 then EndRow;
  FLines.Add(S);
end;

{------------------------------------------------------------------------------}

procedure Register;
begin
  RegisterComponents('Accounting', [TLedger]);
end;

initialization
  BuildCrcTable;
  {$IFDEF LEDGER_NATIVE}
  GLastTick := GetTickCount;
  {$ENDIF}

finalization
  {$IFDEF LEDGER_DEBUG}
  if GInstanceCount <> 0 then
    Trace('%d account objects leaked', [GInstanceCount]);
  {$ENDIF}

end.
