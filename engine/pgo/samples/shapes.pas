{***************************************************************************}
{*                                                                         *}
{*  SHAPES.PAS                                                             *}
{*                                                                         *}
{*  Shape objects, low level drawing for the 320x200x256 mode, a small    *}
{*  text mode menu system and the event loop for the shape editor.        *}
{*                                                                         *}
{*  Drawing goes straight to video memory at A000:0000.  The timer tick   *}
{*  is hooked to drive the blinking cursor and the frame counter; the     *}
{*  old vector is restored by the exit procedure, so do NOT halt from    *}
{*  inside the handler.                                                    *}
{*                                                                         *}
{***************************************************************************}

{$A+,B-,D+,E-,G+,I-,L+,N-,O-,R-,S-,V-}
{$F+}
{$X+}
{$M 16384,0,655360}

unit Shapes;

interface

uses
  Crt, Dos;

const
  { video }
  VideoSeg      = $A000;
  TextSeg       = $B800;
  ScreenWidth   = 320;
  ScreenHeight  = 200;
  MaxX          = ScreenWidth - 1;
  MaxY          = ScreenHeight - 1;
  ModeGraph     = $13;
  ModeText      = $03;

  { colours in the default palette }
  clBlack  = 0;   clBlue   = 1;   clGreen  = 2;   clCyan   = 3;
  clRed    = 4;   clPurple = 5;   clBrown  = 6;   clGray   = 7;
  clWhite  = 15;  clYellow = 14;

  { keyboard scan/char codes as returned by ReadKeyWord }
  kbEsc    = $011B;
  kbEnter  = $1C0D;
  kbUp     = $4800;
  kbDown   = $5000;
  kbLeft   = $4B00;
  kbRight  = $4D00;
  kbF1     = $3B00;
  kbF10    = $4400;
  kbDel    = $5300;
  kbTab    = $0F09;

  { event classes }
  evNothing  = $0000;
  evKeyDown  = $0010;
  evMouseDn  = $0001;
  evMouseUp  = $0002;
  evMouseMv  = $0004;
  evTimer    = $0100;
  evCommand  = $0200;
  evMouse    = evMouseDn or evMouseUp or evMouseMv;

  { commands }
  cmNone     = 0;
  cmQuit     = 1;
  cmNewCircle= 10;
  cmNewRect  = 11;
  cmNewSquare= 12;
  cmNewLine  = 13;
  cmDelete   = 20;
  cmClear    = 21;
  cmRedraw   = 22;
  cmCycle    = 23;
  cmAbout    = 99;

  { fixed point: 16.16 }
  FixShift   = 16;
  FixOne     = $00010000;
  FixHalf    = $00008000;
  FixMask    = $0000FFFF;
  ColorMask  = $FF00;
  AngleSteps = 256;          { full circle = 256 "binary degrees" }

  MaxShapes  = 64;
  MaxItems   = 10;

type
  Fixed = LongInt;

  TVideoBuf = array[0..MaxY, 0..MaxX] of Byte;
  PVideoBuf = ^TVideoBuf;

  TTextCell = record
    Ch   : Char;
    Attr : Byte;
  end;
  TTextScreen = array[1..25, 1..80] of TTextCell;
  PTextScreen = ^TTextScreen;

  TRGB = record
    R, G, B: Byte;
  end;
  TPalette = array[0..255] of TRGB;

  TEvent = record
    What    : Word;
    case Word of
      0: (KeyCode: Word);
      1: (Buttons: Byte; MouseX, MouseY: Integer);
      2: (Command: Word; InfoPtr: Pointer);
  end;

  { ---- shape hierarchy ---- }

  PShape = ^TShape;
  TShape = object
    X, Y    : Integer;
    Color   : Byte;
    Visible : Boolean;
    Next    : PShape;
    constructor Init(AX, AY: Integer; AColor: Byte);
    destructor Done; virtual;
    procedure Draw; virtual;
    procedure Erase; virtual;
    procedure Show;
    procedure Hide;
    procedure MoveTo(NX, NY: Integer);
    procedure MoveBy(DX, DY: Integer);
    procedure SetColor(AColor: Byte);
    function Area: LongInt; virtual;
    function Name: String; virtual;
    function Contains(PX, PY: Integer): Boolean; virtual;
  end;

  PCircle = ^TCircle;
  TCircle = object(TShape)
    Radius : Integer;
    Filled : Boolean;
    constructor Init(AX, AY, ARadius: Integer; AColor: Byte);
    procedure Draw; virtual;
    procedure Grow(Delta: Integer);
    function Area: LongInt; virtual;
    function Name: String; virtual;
    function Contains(PX, PY: Integer): Boolean; virtual;
  end;

  PRectangle = ^TRectangle;
  TRectangle = object(TShape)
    Width, Height : Integer;
    constructor Init(AX, AY, AW, AH: Integer; AColor: Byte);
    procedure Draw; virtual;
    procedure Resize(AW, AH: Integer);
    function Area: LongInt; virtual;
    function Name: String; virtual;
    function Contains(PX, PY: Integer): Boolean; virtual;
  end;

  PSquare = ^TSquare;
  TSquare = object(TRectangle)
    constructor Init(AX, AY, ASide: Integer; AColor: Byte);
    function Name: String; virtual;
  end;

  PLineShape = ^TLineShape;
  TLineShape = object(TShape)
    X2, Y2 : Integer;
    constructor Init(AX1, AY1, AX2, AY2: Integer; AColor: Byte);
    procedure Draw; virtual;
    function Area: LongInt; virtual;
    function Name: String; virtual;
    function Contains(PX, PY: Integer): Boolean; virtual;
  end;

  PShapeList = ^TShapeList;
  TShapeList = object
    Head     : PShape;
    Count    : Integer;
    Selected : PShape;
    constructor Init;
    destructor Done; virtual;
    procedure Add(P: PShape);
    procedure Remove(P: PShape);
    procedure Clear;
    procedure DrawAll;
    procedure ForEach(Action: Pointer);
    function HitTest(PX, PY: Integer): PShape;
    function TotalArea: LongInt;
  end;

  { ---- menus ---- }

  TMenuItem = record
    Caption : String[24];
    HotKey  : Char;
    Command : Word;
    Enabled : Boolean;
  end;

  PMenu = ^TMenu;
  TMenu = object
    Title   : String[30];
    Items   : array[1..MaxItems] of TMenuItem;
    Count   : Integer;
    Current : Integer;
    Left,
    Top     : Integer;
    Attr,
    HiAttr  : Byte;
    constructor Init(const ATitle: String; ALeft, ATop: Integer);
    destructor Done; virtual;
    procedure AddItem(const ACaption: String; AHotKey: Char; ACommand: Word);
    procedure Enable(ACommand: Word; On: Boolean);
    procedure Draw; virtual;
    function Width: Integer;
    function Run: Word; virtual;
  end;

var
  Video       : PVideoBuf;
  TextScreen  : PTextScreen;
  TickCount   : LongInt;
  FrameCount  : Word;
  MouseOk     : Boolean;
  CursorOn    : Boolean;
  DrawPage    : Word;

{ video }
procedure SetVideoMode(Mode: Byte);
function  GetVideoMode: Byte;
procedure WaitRetrace;
procedure SetPalette(Index, R, G, B: Byte);
procedure GetPalette(Index: Byte; var R, G, B: Byte);
procedure FadeOut(Steps: Integer);
procedure ClearScreen(Color: Byte);

{ primitives }
procedure PutPixel(X, Y: Integer; Color: Byte);
function  GetPixel(X, Y: Integer): Byte;
procedure HLine(X1, X2, Y: Integer; Color: Byte);
procedure VLine(X, Y1, Y2: Integer; Color: Byte);
procedure Line(X1, Y1, X2, Y2: Integer; Color: Byte);
procedure Rectangle(X1, Y1, X2, Y2: Integer; Color: Byte);
procedure FillRect(X1, Y1, X2, Y2: Integer; Color: Byte);
procedure Circle(CX, CY, R: Integer; Color: Byte);
procedure FillCircle(CX, CY, R: Integer; Color: Byte);
procedure Ellipse(CX, CY, RX, RY: Integer; Color: Byte);
procedure Bevel(X1, Y1, X2, Y2: Integer; Light, Dark, Face: Byte; Sunken: Boolean);

{ text mode }
procedure WriteAt(X, Y: Integer; Attr: Byte; const S: String);
procedure FillAttr(X1, Y1, X2, Y2: Integer; Attr: Byte);
procedure DrawBox(X1, Y1, X2, Y2: Integer; Attr: Byte; DoubleLine: Boolean);
procedure ShadowBox(X1, Y1, X2, Y2: Integer);
procedure HideCursor;
procedure ShowCursor;

{ fixed point }
function IntToFix(I: Integer): Fixed;
function FixToInt(F: Fixed): Integer;
function FixRound(F: Fixed): Integer;
function FixMul(A, B: Fixed): Fixed;
function FixDiv(A, B: Fixed): Fixed;
function FixSin(Angle: Byte): Fixed;
function FixCos(Angle: Byte): Fixed;
function ISqrt(N: LongInt): Word;
procedure RotatePoint(var PX, PY: Integer; CX, CY: Integer; Angle: Byte);

{ input and events }
function  ReadKeyWord: Word;
function  KeyWaiting: Boolean;
function  ShiftState: Byte;
procedure MouseInit;
procedure MouseShow;
procedure MouseHide;
procedure GetEvent(var E: TEvent);
procedure PutEvent(var E: TEvent);
procedure InstallTimer;
procedure RemoveTimer;

procedure RunEditor;

implementation

const
  { small arrow used when no mouse driver is present }
  ArrowCursor : array[0..7] of Byte =
    ($80, $C0, $E0, $F0, $F8, $E0, $B0, $18);

  { box drawing characters: single and double line }
  BoxChars : array[Boolean, 1..6] of Char =
    ((#218, #191, #192, #217, #196, #179),
     (#201, #187, #200, #188, #205, #186));

  { gray ramp for the fade, 6 bit DAC values }
  GrayRamp : array[0..7] of Byte = ($00, $08, $10, $18, $20, $28, $30, $3F);

  EventQueueSize = 16;
  TimerDivisor   = $2E9B;   { 1193182 / 100 Hz }

type
  TSinTable = array[0..AngleSteps - 1] of Fixed;

var
  SinTab      : TSinTable;
  OldInt08    : Procedure;
  OldInt09    : Pointer;
  OldVector08 : Pointer;
  TimerHooked : Boolean;
  SaveExit    : Pointer;
  SavedMode   : Byte;
  KeyDown     : array[0..127] of Boolean;
  Queue       : array[0..EventQueueSize - 1] of TEvent;
  QHead,
  QTail       : Integer;
  LastMouseX,
  LastMouseY  : Integer;
  LastButtons : Byte;
  ChainCount  : Word;
  Regs        : Registers;

{ ----------------------------------------------------------------------- }
{  inline helpers                                                          }
{ ----------------------------------------------------------------------- }

procedure DisableInts; inline($FA);          { cli }
procedure EnableInts;  inline($FB);          { sti }
procedure IoDelay;     inline($EB/$00/$EB/$00); { jmp $+2, jmp $+2 }

{ Row offset into the 320 byte wide frame buffer: Y * 320 computed as
  (Y * 5) shl 6.  Near so that the parameter sits at [bp+4]. }
function RowOffset(Y: Word): Word; near; assembler;
asm
  mov  ax, word ptr [bp+4]    { Y }
  mov  bx, ax
  shl  ax, 1
  shl  ax, 1                  { Y * 4 }
  add  ax, bx                 { Y * 5 }
  mov  cl, 6
  shl  ax, cl                 { Y * 320 }
end;

{ ----------------------------------------------------------------------- }
{  timer and keyboard interrupts                                           }
{ ----------------------------------------------------------------------- }

(* Timer handler.  The PIT is reprogrammed to 100 Hz; the original handler
   expects 18.2 Hz, so it is only chained every 5th or 6th tick to keep
   the BIOS clock roughly right.  Everything here must be short: no
   system calls, no Write, no heap. *)
procedure Tick; interrupt;
begin
  Inc(TickCount);
  if TickCount and $1F = 0 then
    CursorOn := not CursorOn;
  Inc(ChainCount, $2E9B);
  if ChainCount < $2E9B then     { wrapped past 65536: time for BIOS tick }
  begin
    inline($9C);                 { pushf, so the old handler can iret }
    OldInt08;
  end
  else
    Port[$20] := $20;            { EOI to the master PIC }
end;

procedure KeyHandler; interrupt;
var
  Scan : Byte;
  Ack  : Byte;
begin
  Scan := Port[$60];
  Ack := Port[$61];
  Port[$61] := Ack or $80;       { strobe the keyboard acknowledge }
  Port[$61] := Ack;
  if Scan and $80 <> 0 then
    KeyDown[Scan and $7F] := False
  else
    KeyDown[Scan] := True;
  Port[$20] := $20;
end;

procedure SetTimerRate(Divisor: Word);
begin
  DisableInts;
  Port[$43] := $36;                  { channel 0, lo/hi, mode 3 }
  Port[$40] := Lo(Divisor);
  IoDelay;
  Port[$40] := Hi(Divisor);
  EnableInts;
end;

procedure InstallTimer;
begin
  if TimerHooked then Exit;
  GetIntVec($08, OldVector08);
  @OldInt08 := OldVector08;
  TickCount := 0;
  ChainCount := 0;
  SetIntVec($08, @Tick);
  SetTimerRate(TimerDivisor);
  TimerHooked := True;
end;

procedure RemoveTimer;
begin
  if not TimerHooked then Exit;
  inline($FA);
  SetTimerRate(0);                   { 0 means 65536: back to 18.2 Hz }
  SetIntVec($08, OldVector08);
  inline($FB);
  TimerHooked := False;
end;

{ ----------------------------------------------------------------------- }
{  video mode and palette                                                  }
{ ----------------------------------------------------------------------- }

procedure SetVideoMode(Mode: Byte);
begin
  Regs.AH := $00;
  Regs.AL := Mode;
  Intr($10, Regs);
  if Mode = ModeGraph then
    Video := Ptr(VideoSeg, 0)
  else
    TextScreen := Ptr(TextSeg, 0);
end;

function GetVideoMode: Byte;
begin
  GetVideoMode := Mem[$0040:$0049];
end;

{ Waits for the start of the next vertical retrace.  First wait for any
  retrace in progress to end, otherwise we would return in the middle of
  one and tear the picture anyway. }
procedure WaitRetrace;
begin
  while Port[$3DA] and $08 <> 0 do ;
  while Port[$3DA] and $08 = 0 do ;
end;

procedure SetPalette(Index, R, G, B: Byte);
begin
  Port[$3C8] := Index;
  Port[$3C9] := R and $3F;
  Port[$3C9] := G and $3F;
  Port[$3C9] := B and $3F;
end;

procedure GetPalette(Index: Byte; var R, G, B: Byte);
begin
  Port[$3C7] := Index;
  R := Port[$3C9];
  G := Port[$3C9];
  B := Port[$3C9];
end;

procedure FadeOut(Steps: Integer);
var
  Pal   : TPalette;
  I, S  : Integer;
begin
  if Steps < 1 then Steps := 1;
  for I := 0 to 255 do
    with Pal[I] do GetPalette(I, R, G, B);
  for S := Steps - 1 downto 0 do
  begin
    WaitRetrace;
    for I := 0 to 255 do
      with Pal[I] do
        SetPalette(I, R * S div Steps, G * S div Steps, B * S div Steps);
  end;
end;

procedure ClearScreen(Color: Byte);
begin
  FillChar(Mem[VideoSeg:0000], 64000, Color);
end;

{ ----------------------------------------------------------------------- }
{  pixel level primitives                                                  }
{ ----------------------------------------------------------------------- }

procedure PutPixel(X, Y: Integer; Color: Byte);
begin
  if (X < 0) or (X > MaxX) or (Y < 0) or (Y > MaxY) then Exit;
  Mem[VideoSeg:(Y shl 8) + (Y shl 6) + X] := Color;
end;

function GetPixel(X, Y: Integer): Byte;
begin
  if (X >= 0) and (X <= MaxX) and (Y >= 0) and (Y <= MaxY) then
    GetPixel := Mem[VideoSeg:RowOffset(Y) + X]
  else
    GetPixel := 0;
end;

procedure HLine(X1, X2, Y: Integer; Color: Byte);
var
  T: Integer;
begin
  if X1 > X2 then begin T := X1; X1 := X2; X2 := T; end;
  if (Y < 0) or (Y > MaxY) or (X2 < 0) or (X1 > MaxX) then Exit;
  if X1 < 0 then X1 := 0;
  if X2 > MaxX then X2 := MaxX;
  FillChar(Mem[VideoSeg:RowOffset(Y) + X1], X2 - X1 + 1, Color);
end;

procedure VLine(X, Y1, Y2: Integer; Color: Byte);
var
  T   : Integer;
  Ofs : Word;
begin
  if Y1 > Y2 then begin T := Y1; Y1 := Y2; Y2 := T end;
  if (X < 0) or (X > MaxX) or (Y2 < 0) or (Y1 > MaxY) then Exit;
  if Y1 < 0 then Y1 := 0;
  if Y2 > MaxY then Y2 := MaxY;
  Ofs := RowOffset(Y1) + X;
  for T := Y1 to Y2 do
  begin
    Mem[VideoSeg:Ofs] := Color;
    Inc(Ofs, ScreenWidth);
  end;
end;

(* Bresenham line, all octants.  Horizontal and vertical lines are handed
   to the fast routines above. *)
procedure Line(X1, Y1, X2, Y2: Integer; Color: Byte);
var
	DX, DY, SX, SY, Err, E2 : Integer;
begin
	if Y1 = Y2 then begin HLine(X1, X2, Y1, Color); Exit; end;
	if X1 = X2 then begin VLine(X1, Y1, Y2, Color); Exit; end;
	DX := Abs(X2 - X1);
	DY := Abs(Y2 - Y1);
	if X1 < X2 then SX := 1 else SX := -1;
	if Y1 < Y2 then SY := 1 else SY := -1;
	Err := DX - DY;
	repeat
		PutPixel(X1, Y1, Color);
		if (X1 = X2) and (Y1 = Y2) then Break;
		E2 := Err shl 1;
		if E2 > -DY then
		begin
			Dec(Err, DY);
			Inc(X1, SX);
		end;
		if E2 < DX then
		begin
			Inc(Err, DX);
			Inc(Y1, SY);
		end;
	until False;
end;

procedure Rectangle(X1, Y1, X2, Y2: Integer; Color: Byte);
begin
  HLine(X1, X2, Y1, Color);
  HLine(X1, X2, Y2, Color);
  VLine(X1, Y1, Y2, Color);
  VLine(X2, Y1, Y2, Color);
end;

procedure FillRect(X1, Y1, X2, Y2: Integer; Color: Byte);
var
  Y, T: Integer;
begin
  if Y1 > Y2 then begin T:=Y1;Y1:=Y2;Y2:=T; end;
  for Y := Y1 to Y2 do HLine(X1, X2, Y, Color);
end;

{ Midpoint circle; plots the eight symmetric points per step. }
procedure Circle(CX, CY, R: Integer; Color: Byte);
var
  X, Y, D: Integer;
begin
  if R <= 0 then begin PutPixel(CX, CY, Color); Exit; end;
  X := 0;
  Y := R;
  D := 1 - R;
  while X <= Y do
  begin
    PutPixel(CX + X, CY + Y, Color);  PutPixel(CX - X, CY + Y, Color);
    PutPixel(CX + X, CY - Y, Color);  PutPixel(CX - X, CY - Y, Color);
    PutPixel(CX + Y, CY + X, Color);  PutPixel(CX - Y, CY + X, Color);
    PutPixel(CX + Y, CY - X, Color);  PutPixel(CX - Y, CY - X, Color);
    if D < 0 then
      Inc(D, 2 * X + 3)
    else
    begin
      Inc(D, 2 * (X - Y) + 5);
      Dec(Y);
    end;
    Inc(X);
  end;
end;

procedure FillCircle(CX, CY, R: Integer; Color: Byte);
var
  X, Y, D: Integer;
begin
  X := 0; Y := R; D := 1 - R;
  while X <= Y do
  begin
    HLine(CX - X, CX + X, CY + Y, Color);
    HLine(CX - X, CX + X, CY - Y, Color);
    HLine(CX - Y, CX + Y, CY + X, Color);
    HLine(CX - Y, CX + Y, CY - X, Color);
    if D < 0 then Inc(D, 2 * X + 3)
    else begin Inc(D, 2 * (X - Y) + 5); Dec(Y) end;
    Inc(X);
  end;
end;

{ Axis aligned ellipse by stepping the angle through the sine table and
  joining the points.  Slower than the midpoint version but it is only
  used for the preview outline. }
procedure Ellipse(CX, CY, RX, RY: Integer; Color: Byte);
var
  A          : Integer;
  PX, PY,
  LX, LY     : Integer;
begin
  LX := CX + RX;
  LY := CY;
  for A := 1 to AngleSteps do
  begin
    PX := CX + FixToInt(RX * FixCos(Lo(A)));
    PY := CY + FixToInt(RY * FixSin(Lo(A)));
    Line(LX, LY, PX, PY, Color);
    LX := PX; LY := PY;
  end;
end;

procedure Bevel(X1, Y1, X2, Y2: Integer; Light, Dark, Face: Byte; Sunken: Boolean);
var
  T: Byte;
begin
  if Sunken then begin T := Light; Light := Dark; Dark := T; end;
  FillRect(X1 + 1, Y1 + 1, X2 - 1, Y2 - 1, Face);
  HLine(X1, X2, Y1, Light); VLine(X1, Y1, Y2, Light);
  HLine(X1, X2, Y2, Dark);  VLine(X2, Y1, Y2, Dark);
end;

{ ----------------------------------------------------------------------- }
{  text mode output                                                        }
{ ----------------------------------------------------------------------- }

procedure WriteAt(X, Y: Integer; Attr: Byte; const S: String);
var
  I   : Integer;
  Ofs : Word;
begin
  Ofs := ((Y - 1) * 80 + (X - 1)) shl 1;
  for I := 1 to Length(S) do
  begin
    if X + I - 1 > 80 then Exit;
    MemW[TextSeg:Ofs] := (Word(Attr) shl 8) or Ord(S[I]);
    Inc(Ofs, 2);
  end;
end;

procedure FillAttr(X1, Y1, X2, Y2: Integer; Attr: Byte);
var
  X, Y: Integer;
begin
  for Y := Y1 to Y2 do
    for X := X1 to X2 do
      TextScreen^[Y, X].Attr := Attr;
end;

PROCEDURE DrawBox(X1, Y1, X2, Y2: INTEGER; Attr: BYTE; DoubleLine: BOOLEAN);
VAR
  X, Y: INTEGER;
BEGIN
  FOR Y := Y1 TO Y2 DO
    FOR X := X1 TO X2 DO
      WITH TextScreen^[Y, X] DO
      BEGIN
        IF (Y = Y1) OR (Y = Y2) THEN
          Ch := BoxChars[DoubleLine, 5]
        ELSE IF (X = X1) OR (X = X2) THEN
          Ch := BoxChars[DoubleLine, 6]
        ELSE
          Ch := ' ';
        Attr := Attr;   { the field, not the parameter: WITH wins }
      END;
  TextScreen^[Y1, X1].Ch := BoxChars[DoubleLine, 1];
  TextScreen^[Y1, X2].Ch := BoxChars[DoubleLine, 2];
  TextScreen^[Y2, X1].Ch := BoxChars[DoubleLine, 3];
  TextScreen^[Y2, X2].Ch := BoxChars[DoubleLine, 4];
  FillAttr(X1, Y1, X2, Y2, Attr);   { so set the colour again here }
END;

procedure ShadowBox(X1, Y1, X2, Y2: Integer);
begin
  if X2 < 79 then FillAttr(X2 + 1, Y1 + 1, X2 + 2, Y2 + 1, $08);
  if Y2 < 25 then FillAttr(X1 + 2, Y2 + 1, X2 + 2, Y2 + 1, $08);
end;

Procedure HideCursor;
Begin
  Regs.AH := $01; Regs.CX := $2000;       { start line 32: invisible }
  Intr($10, Regs);
End;

Procedure ShowCursor;
Begin
  Regs.AH:=$01; Regs.CX:=$0607;
  Intr($10, Regs);
End;

{ ----------------------------------------------------------------------- }
{  fixed point arithmetic, 16.16                                           }
{ ----------------------------------------------------------------------- }

function IntToFix(I: Integer): Fixed;
begin
  IntToFix := LongInt(I) shl FixShift;
end;

{ truncates toward minus infinity, like an arithmetic shift would }
function FixToInt(F: Fixed): Integer;
begin
  if F >= 0 then
    FixToInt := F shr FixShift
  else
    FixToInt := -((-F + FixMask) shr FixShift);
end;

function FixRound(F: Fixed): Integer;
begin
  FixRound := FixToInt(F + FixHalf);
end;

(* 32 x 32 -> 32 multiply without a 64 bit intermediate: split both
   operands into 16 bit halves.  The low*low product is reduced before
   multiplying so it cannot overflow; that costs the bottom bits, which
   is fine for screen coordinates. *)
function FixMul(A, B: Fixed): Fixed;
var
  AH, AL, BH, BL : LongInt;
  Neg            : Boolean;
  R              : LongInt;
begin
  Neg := (A xor B) < 0;
  A := Abs(A); B := Abs(B);
  AH := A shr 16;   AL := A and FixMask;
  BH := B shr 16;   BL := B and FixMask;
  R := ((AH * BH) shl 16) + AH * BL + AL * BH + ((AL shr 8) * (BL shr 8));
  if Neg then R := -R;
  FixMul := R;
end;

function FixDiv(A, B: Fixed): Fixed;
var
  Q, Rem  : LongInt;
  I       : Integer;
  Neg     : Boolean;
begin
  if B = 0 then
  begin
    if A < 0 then FixDiv := -MaxLongInt else FixDiv := MaxLongInt;
    Exit;
  end;
  Neg := (A xor B) < 0;
  A := Abs(A); B := Abs(B);
  Q := A div B;
  Rem := A mod B;
  { long division for the 16 fraction bits }
  for I := 1 to FixShift do
  begin
    Rem := Rem shl 1;
    Q := Q shl 1;
    if Rem >= B then
    begin
      Dec(Rem, B);
      Q := Q or 1;
    end;
  end;
  if Neg then Q := -Q;
  FixDiv := Q;
end;

procedure BuildSinTable;
var
  I: Integer;
begin
  for I := 0 to AngleSteps - 1 do
    SinTab[I] := Round(Sin(I * 2 * Pi / AngleSteps) * FixOne);
end;

function FixSin(Angle: Byte): Fixed;
begin
  FixSin := SinTab[Angle];
end;

function FixCos(Angle: Byte): Fixed;
begin
  FixCos := SinTab[(Angle + 64) and $FF];
end;

{ integer square root, bit by bit; no multiplications }
function ISqrt(N: LongInt): Word;
var
  Root, Bit, Trial: LongInt;
begin
  Root := 0;
  Bit := $40000000;
  while Bit > N do Bit := Bit shr 2;
  while Bit <> 0 do
  begin
    Trial := Root + Bit;
    if N >= Trial then
    begin
      Dec(N, Trial);
      Root := (Root shr 1) + Bit;
    end
    else
      Root := Root shr 1;
    Bit := Bit shr 2;
  end;
  ISqrt := Word(Root);
end;

procedure RotatePoint(var PX, PY: Integer; CX, CY: Integer; Angle: Byte);
var
  DX, DY : Fixed;
  S, C   : Fixed;
begin
  DX := IntToFix(PX - CX);
  DY := IntToFix(PY - CY);
  S := FixSin(Angle); C := FixCos(Angle);
  PX := CX + FixRound(FixMul(DX, C) - FixMul(DY, S));
  PY := CY + FixRound(FixMul(DX, S) + FixMul(DY, C));
end;

{ ----------------------------------------------------------------------- }
{  keyboard, mouse and the event queue                                     }
{ ----------------------------------------------------------------------- }

function ReadKeyWord: Word;
begin
  Regs.AH := $00;
  Intr($16, Regs);
  ReadKeyWord := Regs.AX;
end;

function KeyWaiting: Boolean;
begin
  { BIOS keyboard buffer head and tail differ when a key is waiting }
  KeyWaiting := MemW[$0040:$001A] <> MemW[$0040:$001C];
end;

function ShiftState: Byte;
begin
  ShiftState := Mem[$0040:$0017] and $0F;
end;

procedure MouseInit;
begin
  MouseOk := False;
  if MemL[$0000:$33 * 4] = 0 then Exit;     { no driver hooked }
  Regs.AX := $0000;
  Intr($33, Regs);
  MouseOk := Regs.AX = $FFFF;
  if MouseOk then
  begin
    Regs.AX := $0007; Regs.CX := 0; Regs.DX := MaxX * 2;   { x range is doubled in mode 13h }
    Intr($33, Regs);
    Regs.AX := $0008; Regs.CX := 0; Regs.DX := MaxY;
    Intr($33, Regs);
  end;
end;

procedure MouseShow;
begin
  if MouseOk then begin Regs.AX := $0001; Intr($33, Regs); end;
end;

procedure MouseHide;
begin
  if MouseOk then begin Regs.AX := $0002; Intr($33, Regs); end;
end;

procedure PutEvent(var E: TEvent);
var
  N: Integer;
begin
  N := (QTail + 1) mod EventQueueSize;
  if N = QHead then Exit;               { queue full, drop it }
  Queue[QTail] := E;
  QTail := N;
end;

procedure GetEvent(var E: TEvent);
var
  B    : Byte;
  MX,
  MY   : Integer;
begin
  if QHead <> QTail then
  begin
    E := Queue[QHead];
    QHead := (QHead + 1) mod EventQueueSize;
    Exit;
  end;
  E.What := evNothing;
  if KeyWaiting then
  begin
    E.What := evKeyDown;
    E.KeyCode := ReadKeyWord;
    Exit;
  end;
  if MouseOk then
  begin
    Regs.AX := $0003;
    Intr($33, Regs);
    B := Regs.BL; MX := Regs.CX shr 1; MY := Regs.DX;
    if (B and not LastButtons) <> 0 then E.What := evMouseDn
    else if (LastButtons and not B) <> 0 then E.What := evMouseUp
    else if (MX <> LastMouseX) or (MY <> LastMouseY) then E.What := evMouseMv;
    if E.What <> evNothing then
    begin
      E.Buttons := B; E.MouseX := MX; E.MouseY := MY;
      LastButtons := B; LastMouseX := MX; LastMouseY := MY;
    end;
  end;
end;

{ ======================================================================= }
{  TShape and descendants                                                  }
{ ======================================================================= }

constructor TShape.Init(AX, AY: Integer; AColor: Byte);
begin
  X := AX;
  Y := AY;
  Color := AColor;
  Visible := False;
  Next := nil;
end;

destructor TShape.Done;
begin
  if Visible then Hide;
end;

procedure TShape.Draw;
begin
  { abstract: descendants draw themselves }
  RunError(211);
end;

procedure TShape.Erase;
var
  Save: Byte;
begin
  Save := Color;
  Color := clBlack;
  Draw;
  Color := Save;
end;

procedure TShape.Show;
begin
  Visible := True;
  Draw;
end;

procedure TShape.Hide;
begin
  Erase;
  Visible := False;
end;

procedure TShape.MoveTo(NX, NY: Integer);
var
  WasVisible: Boolean;
begin
  WasVisible := Visible;
  if WasVisible then Hide;
  X := NX; Y := NY;
  if WasVisible then Show;
end;

procedure TShape.MoveBy(DX, DY: Integer);
begin
  MoveTo(X + DX, Y + DY);
end;

procedure TShape.SetColor(AColor: Byte);
begin
  Color := AColor;
  if Visible then Draw;
end;

function TShape.Area: LongInt;
begin
  Area := 0;
end;

function TShape.Name: String;
begin
  Name := 'Shape';
end;

function TShape.Contains(PX, PY: Integer): Boolean;
begin
  Contains := (PX = X) and (PY = Y);
end;

{ --- TCircle --- }

constructor TCircle.Init(AX, AY, ARadius: Integer; AColor: Byte);
begin
  TShape.Init(AX, AY, AColor);
  Radius := ARadius;
  Filled := False;
end;

procedure TCircle.Draw;
begin
  if Filled then
    FillCircle(X, Y, Radius, Color)
  else
    Circle(X, Y, Radius, Color);
end;

procedure TCircle.Grow(Delta: Integer);
var
  WasVisible: Boolean;
begin
  WasVisible := Visible;
  if WasVisible then Hide;
  Inc(Radius, Delta);
  if Radius < 1 then Radius := 1;
  if Radius > 99 then Radius := 99;
  if WasVisible then Show;
end;

function TCircle.Area: LongInt;
begin
  { pi ~ 355/113 keeps it in integer arithmetic }
  Area := (LongInt(Radius) * Radius * 355) div 113;
end;

function TCircle.Name: String;
begin
  Name := 'Circle';
end;

function TCircle.Contains(PX, PY: Integer): Boolean;
var
  DX, DY: LongInt;
begin
  DX := PX - X; DY := PY - Y;
  Contains := DX * DX + DY * DY <= LongInt(Radius) * Radius;
end;

{ --- TRectangle --- }

constructor TRectangle.Init(AX, AY, AW, AH: Integer; AColor: Byte);
begin
  TShape.Init(AX, AY, AColor);
  Width := AW;
  Height := AH;
end;

procedure TRectangle.Draw;
begin
  Rectangle(X, Y, X + Width - 1, Y + Height - 1, Color);
end;

procedure TRectangle.Resize(AW, AH: Integer);
begin
  if Visible then Erase;
  if AW > 0 then Width := AW;
  if AH > 0 then Height := AH;
  if Visible then Draw;
end;

function TRectangle.Area: LongInt;
begin
  Area := LongInt(Width) * Height;
end;

function TRectangle.Name: String;
begin
  Name := 'Rectangle';
end;

function TRectangle.Contains(PX, PY: Integer): Boolean;
begin
  Contains := (PX >= X) and (PX < X + Width) and (PY >= Y) and (PY < Y + Height);
end;

constructor TSquare.Init(AX, AY, ASide: Integer; AColor: Byte);
begin
  TRectangle.Init(AX, AY, ASide, ASide, AColor);
end;

function TSquare.Name: String;
begin
  Name := 'Square';
end;

{ --- TLineShape --- }

constructor TLineShape.Init(AX1, AY1, AX2, AY2: Integer; AColor: Byte);
begin
  TShape.Init(AX1, AY1, AColor);
  X2 := AX2; Y2 := AY2;
end;

procedure TLineShape.Draw;
begin
  Line(X, Y, X2, Y2, Color);
end;

function TLineShape.Area: LongInt;
begin
  Area := 0;     { a line has no area; the length is more useful: }
  { Area := ISqrt(Sqr(LongInt(X2 - X)) + Sqr(LongInt(Y2 - Y))); }
end;

function TLineShape.Name: String;
begin
  Name := 'Line';
end;

(* Hit test: distance from the point to the segment, done in integers
   with the cross product; a hit is within 2 pixels and inside the
   bounding box of the segment. *)
function TLineShape.Contains(PX, PY: Integer): Boolean;
var
  Cross, Len : LongInt;
  MinX, MaxX2, MinY, MaxY2 : Integer;
begin
  Contains := False;
  if X < X2 then begin MinX := X; MaxX2 := X2 end else begin MinX := X2; MaxX2 := X end;
  if Y < Y2 then begin MinY := Y; MaxY2 := Y2 end else begin MinY := Y2; MaxY2 := Y end;
  if (PX < MinX - 2) or (PX > MaxX2 + 2) or (PY < MinY - 2) or (PY > MaxY2 + 2) then Exit;
  Cross := Abs(LongInt(X2 - X) * (PY - Y) - LongInt(Y2 - Y) * (PX - X));
  Len := ISqrt(Sqr(LongInt(X2 - X)) + Sqr(LongInt(Y2 - Y)));
  if Len = 0 then Len := 1;
  Contains := Cross div Len <= 2;
end;

{ ======================================================================= }
{  TShapeList                                                              }
{ ======================================================================= }

constructor TShapeList.Init;
begin
  Head := nil; Count := 0; Selected := nil;
end;

destructor TShapeList.Done;
begin
  Clear;
end;

procedure TShapeList.Add(P: PShape);
begin
  if Count >= MaxShapes then
  begin
    Dispose(P, Done);
    Exit;
  end;
  P^.Next := Head;
  Head := P;
  Inc(Count);
end;

procedure TShapeList.Remove(P: PShape);
var
    Q: PShape;
begin
    if Head = nil then Exit;
    if Head = P then
        Head := P^.Next
    else
    begin
        Q := Head;
        while (Q^.Next <> nil) and (Q^.Next <> P) do Q := Q^.Next;
        if Q^.Next = nil then Exit;     { not ours }
        Q^.Next := P^.Next;
    end;
    if Selected = P then Selected := nil;
    Dec(Count);
    Dispose(P, Done);
end;

procedure TShapeList.Clear;
var
  P: PShape;
begin
  while Head <> nil do
  begin
    P := Head;
    Head := Head^.Next;
    Dispose(P, Done);
  end;
  Count := 0;
  Selected := nil;
end;

{ the list is kept newest first, so draw it back to front to get the
  newest shape on top }
procedure TShapeList.DrawAll;

  procedure DrawFrom(P: PShape);
  begin
    if P = nil then Exit;
    DrawFrom(P^.Next);
    P^.Show;
  end;

begin
  DrawFrom(Head);
end;

(* Calls Action for each shape.  Action must be a far local procedure
   taking a PShape; the caller's frame pointer is pushed by hand the way
   the iterator in the collection classes does it. *)
procedure TShapeList.ForEach(Action: Pointer);
var
  P, N  : PShape;
  Frame : Word;
begin
  asm
    mov  ax, [bp]
    mov  Frame, ax
  end;
  P := Head;
  while P <> nil do
  begin
    N := P^.Next;
    asm
      push word ptr P+2
      push word ptr P
      push Frame
      call dword ptr Action
    end;
    P := N;
  end;
end;

function TShapeList.HitTest(PX, PY: Integer): PShape;
var
  P: PShape;
begin
  P := Head;
  while (P <> nil) and not P^.Contains(PX, PY) do
    P := P^.Next;
  HitTest := P;
end;

function TShapeList.TotalArea: LongInt;
var
  P: PShape;
  Sum: LongInt;
begin
  Sum := 0; P := Head;
  while P <> nil do begin Inc(Sum, P^.Area); P := P^.Next; end;
  TotalArea := Sum;
end;

{ ======================================================================= }
{  TMenu                                                                   }
{ ======================================================================= }

constructor TMenu.Init(const ATitle: String; ALeft, ATop: Integer);
begin
  Title := ATitle;
  Left := ALeft; Top := ATop;
  Count := 0; Current := 1;
  Attr := $1F;            { white on blue }
  HiAttr := $70;          { black on gray }
end;

destructor TMenu.Done;
begin
end;

procedure TMenu.AddItem(const ACaption: String; AHotKey: Char; ACommand: Word);
begin
  if Count = MaxItems then Exit;
  Inc(Count);
  with Items[Count] do
  begin
    Caption := ACaption;
    HotKey := UpCase(AHotKey);
    Command := ACommand;
    Enabled := True;
  end;
end;

procedure TMenu.Enable(ACommand: Word; On: Boolean);
var
  I: Integer;
begin
  for I := 1 to Count do
    if Items[I].Command = ACommand then Items[I].Enabled := On;
end;

function TMenu.Width: Integer;
var
  I, W: Integer;
begin
  W := Length(Title) + 4;
  for I := 1 to Count do
    if Length(Items[I].Caption) + 6 > W then W := Length(Items[I].Caption) + 6;
  Width := W;
end;

procedure TMenu.Draw;
var
  I, W : Integer;
  A    : Byte;
  S    : String;
begin
  W := Width;
  DrawBox(Left, Top, Left + W - 1, Top + Count + 1, Attr, True);
  ShadowBox(Left, Top, Left + W - 1, Top + Count + 1);
  WriteAt(Left + (W - Length(Title)) div 2, Top, Attr, Title);
  for I := 1 to Count do
  begin
    with Items[I] do
    begin
      S := ' ' + Caption;
      while Length(S) < W - 2 do S := S + ' ';
      if I = Current then A := HiAttr
      else if not Enabled then A := (Attr and $F0) or $07
      else A := Attr;
      WriteAt(Left + 1, Top + I, A, S);
      { hot key letter in yellow }
      if Enabled and (Pos(HotKey, UpCase(Caption[1]) + Copy(Caption, 2, 255)) > 0) then
        WriteAt(Left + 1 + Pos(HotKey, UpCase(Caption[1]) + Copy(Caption, 2, 255)), Top + I,
                (A and $F0) or $0E, Caption[Pos(HotKey, UpCase(Caption[1]) + Copy(Caption, 2, 255))]);
    end;
  end;
end;

{ Runs the menu until an item is chosen (Enter or hot key) or Esc is
  pressed.  Returns the command of the item, or cmNone for Esc. }
function TMenu.Run: Word;
var
  Key    : Word;
  Ch     : Char;
  I      : Integer;
  Finished : Boolean;
  Result : Word;
begin
  Result := cmNone;
  Finished := False;
  repeat
    Draw;
    Key := ReadKeyWord;
    case Key of
      kbUp:    repeat if Current > 1 then Dec(Current) else Current := Count;
               until Items[Current].Enabled;
      kbDown:  repeat if Current < Count then Inc(Current) else Current := 1;
               until Items[Current].Enabled;
      kbEnter: begin Result := Items[Current].Command; Finished := True; end;
      kbEsc:   Finished := True;
    else
      Ch := UpCase(Chr(Lo(Key)));
      for I := 1 to Count do
        if (Items[I].HotKey = Ch) and Items[I].Enabled then
        begin
          Current := I;
          Result := Items[I].Command;
          Finished := True;
        end;
    end;
  until Finished;
  Run := Result;
end;

{ ======================================================================= }
{  the editor                                                              }
{ ======================================================================= }

procedure StatusLine(var List: TShapeList; const Msg: String);
var
  S: String;
begin
  { row 24 of the graphics screen is left free for a text line }
  FillRect(0, MaxY - 9, MaxX, MaxY, clBlue);
  Str(List.Count, S);
  Line(0, MaxY - 10, MaxX, MaxY - 10, clGray);
  { no text output in mode 13h here: the status is shown by the little
    bar graph below, one pixel per shape }
  FillRect(2, MaxY - 6, 2 + List.Count * 4, MaxY - 3, clYellow);
  if Msg <> '' then
    FillRect(MaxX - 8, MaxY - 7, MaxX - 2, MaxY - 2, clRed);
end;

function ChooseCommand: Word;
var
  Menu: TMenu;
  Cmd: Word;
begin
  SetVideoMode(ModeText);
  HideCursor;
  Menu.Init(' Shapes ', 28, 6);
  Menu.AddItem('Circle', 'C', cmNewCircle);
  Menu.AddItem('Rectangle', 'R', cmNewRect);
  Menu.AddItem('Square', 'S', cmNewSquare);
  Menu.AddItem('Line', 'L', cmNewLine);
  Menu.AddItem('Delete selected', 'D', cmDelete);
  Menu.AddItem('Clear all', 'A', cmClear);
  Menu.AddItem('cYcle colours', 'Y', cmCycle);
  Menu.AddItem('Quit', 'Q', cmQuit);
  Cmd := Menu.Run;
  Menu.Done;
  ShowCursor;
  SetVideoMode(ModeGraph);
  ChooseCommand := Cmd;
end;

{ Main event loop of the editor.  Shapes are created at random places
  from the menu (F10), dragged with the mouse or moved with the cursor
  keys, and the whole picture is redrawn after every menu visit because
  switching modes destroys the frame buffer. }
procedure RunEditor;
var
  List     : TShapeList;
  E        : TEvent;
  Quit     : Boolean;
  Dragging : Boolean;
  P        : PShape;
  Cmd      : Word;
  OX, OY   : Integer;
  LastTick : LongInt;
  Hue      : Byte;

  function RandomColor: Byte;
  begin
    RandomColor := 1 + Random(14);
  end;

  procedure Execute(Cmd: Word);
  begin
    case Cmd of
      cmNewCircle : List.Add(New(PCircle, Init(Random(MaxX), Random(MaxY - 20), 5 + Random(30), RandomColor)));
      cmNewRect   : List.Add(New(PRectangle, Init(Random(280), Random(160), 10 + Random(60), 10 + Random(40), RandomColor)));
      cmNewSquare : List.Add(New(PSquare, Init(Random(280), Random(160), 8 + Random(40), RandomColor)));
      cmNewLine   : List.Add(New(PLineShape, Init(Random(MaxX), Random(MaxY), Random(MaxX), Random(MaxY), RandomColor)));
      cmDelete    : if List.Selected <> nil then List.Remove(List.Selected);
      cmClear     : List.Clear;
      cmCycle     : Hue := (Hue + 1) and $0F;
      cmQuit      : Quit := True;
    end;
  end;

begin
  Randomize;
  List.Init;
  SetVideoMode(ModeGraph);
  MouseInit;
  InstallTimer;
  Quit := False; Dragging := False; Hue := 0;
  LastTick := TickCount;
  ClearScreen(clBlack);
  StatusLine(List, '');
  MouseShow;
  while not Quit do
  begin
    GetEvent(E);
    if E.What = evNothing then
      inline($FB/$F4);          { sti; hlt - sleep until the next interrupt }
    case E.What of
      evKeyDown:
        case E.KeyCode of
          kbEsc:   Quit := True;
          kbF10:   begin
                     MouseHide;
                     Cmd := ChooseCommand;
                     Execute(Cmd);
                     ClearScreen(clBlack);
                     List.DrawAll;
                     StatusLine(List, '');
                     MouseShow;
                   end;
          kbLeft:  if List.Selected <> nil then List.Selected^.MoveBy(-2, 0);
          kbRight: if List.Selected <> nil then List.Selected^.MoveBy(2, 0);
          kbUp:    if List.Selected <> nil then List.Selected^.MoveBy(0, -2);
          kbDown:  if List.Selected <> nil then List.Selected^.MoveBy(0, 2);
          kbDel:   begin Execute(cmDelete); ClearScreen(clBlack); List.DrawAll; end;
          kbTab:   if List.Selected = nil then List.Selected := List.Head
                   else begin List.Selected := List.Selected^.Next; if List.Selected=nil then List.Selected:=List.Head; end;
        end;
      evMouseDn:
        begin
          P := List.HitTest(E.MouseX, E.MouseY);
          List.Selected := P;
          Dragging := P <> nil;
          OX := E.MouseX; OY := E.MouseY;
        end;
      evMouseMv:
        if Dragging then
        begin
          MouseHide;
          List.Selected^.MoveBy(E.MouseX - OX, E.MouseY - OY);
          OX := E.MouseX; OY := E.MouseY;
          MouseShow;
        end;
      evMouseUp:
        Dragging := False;
    end;

    { idle work: blink the selected shape twice a second }
    if TickCount - LastTick >= 50 then
    begin
      LastTick := TickCount;
      Inc(FrameCount);
      if List.Selected <> nil then
        with List.Selected^ do
          if CursorOn then SetColor(Color or $08) else SetColor(Color and not $08);
      if Hue <> 0 then SetPalette(Hue, GrayRamp[FrameCount and 7], 0, $3F - GrayRamp[FrameCount and 7]);
    end;
  end;
  MouseHide;
  RemoveTimer;
  FadeOut(16);
  List.Done;
  SetVideoMode(SavedMode);
end;

{ ----------------------------------------------------------------------- }
{  unit exit procedure and initialisation                                  }
{ ----------------------------------------------------------------------- }

{$F+}
procedure ShapesExit; far;
begin
  ExitProc := SaveExit;
  RemoveTimer;                      { never leave our vector behind }
  if GetVideoMode <> SavedMode then
    SetVideoMode(SavedMode);
end;
{$F-}

begin
  SavedMode := GetVideoMode;
  SaveExit := ExitProc;
  ExitProc := @ShapesExit;
  TimerHooked := False;
  QHead := 0; QTail := 0;
  FillChar(KeyDown, SizeOf(KeyDown), 0);
  Video := Ptr(VideoSeg, 0);
  TextScreen := Ptr(TextSeg, 0);
  BuildSinTable;
  {$IFOPT D+}
  { inline($CC); }                 { int 3 for the debugger }
  {$ENDIF}
end.
