{****************************************************************************}
{*                                                                          *}
{*  CALC  -  expression calculator with variables, functions and scripts   *}
{*                                                                          *}
{*  Usage:   CALC [script]                                                  *}
{*                                                                          *}
{*  Every input line is parsed into a small tree of node objects, folded   *}
{*  where both sides are constant, and then evaluated.  Statements:        *}
{*                                                                          *}
{*     expr               print the value (also stored in "ans")           *}
{*     name = expr        assign a variable                                 *}
{*     :command args      see :help                                         *}
{*                                                                          *}
{*  Script files are plain text, one statement per line, ';' starts a      *}
{*  comment.  Scripts may load other scripts up to four levels deep.       *}
{*                                                                          *}
{****************************************************************************}

program ExprCalc;

{$R-}          { range checks off, the node casts trip them }
{$S+}          { but keep the stack checks, recursion goes deep }
{$V-}          { relaxed var-string checking }
{$X+}          { extended syntax: functions may be called as statements }
{$F+}          { far calls everywhere, needed for the procedural types }
{$N+,E+}       { use the coprocessor if there is one, emulate otherwise }
{$M 16384,0,131072}

{ $DEFINE DEBUG}

uses
  Crt, Dos;

{$IFOPT N+}
type
  Float = Double;
{$ELSE}
type
  Float = Real;
{$ENDIF}

const
  ProgVersion  = '2.1';
  MaxVars      = 64;
  MaxFuncs     = 40;
  MaxArgs      = 4;
  MaxHistory   = 16;
  MaxNameLen   = 16;
  MaxScripts   = 4;

  KeyEsc   = #27;
  KeyEnter = #13;
  KeyBack  = #8;
  KeyTab   = #9;
  KeyUp    = #72;      { extended scan codes, they follow a #0 }
  KeyDown  = #80;
  KeyLeft  = #75;
  KeyRight = #77;
  KeyHome  = #71;
  KeyEnd   = #79;
  KeyDel   = #83;

  ClrPrompt = Yellow;
  ClrResult = LightGreen;
  ClrError  = LightRed;
  ClrInfo   = LightCyan;
  ClrNormal = LightGray;

  IdentStart = ['A'..'Z', 'a'..'z', '_'];
  IdentChars = ['A'..'Z', 'a'..'z', '_', '0'..'9'];
  HexDigits  = ['0'..'9', 'A'..'F', 'a'..'f'];
  Blanks     = [' ', #9];

type
  Str80 = string[80];
  Str16 = string[MaxNameLen];

  TokenKind = (tkNone, tkNumber, tkIdent, tkPlus, tkMinus, tkStar, tkSlash,
    tkCaret, tkPercent, tkLParen, tkRParen, tkComma, tkAssign, tkEqual,
    tkNotEqual, tkLess, tkLessEq, tkGreater, tkGreaterEq, tkAnd, tkOr,
    tkNot, tkEnd, tkError);

  TToken = record
    Kind  : TokenKind;
    Text  : Str80;
    Value : Float;
    Start : Byte;
  end;

  { built-in functions are called through these }
  Func0 = function: Float;
  Func1 = function(X: Float): Float;
  Func2 = function(X, Y: Float): Float;

  FuncEntry = record
    Name: Str16;
    Help: string[40];
    case Arity: Byte of
      0: (F0: Func0);
      1: (F1: Func1);
      2: (F2: Func2);
  end;

  VarEntry = record
    Name: Str16;
    Value: Float;
    Constant: Boolean;
  end;

  AngleMode = (Radians, Degrees, Grads);

  { ---- the tokenizer ---- }

  PLexer = ^TLexer;
  TLexer = object
    Src: Str80;
    Cur: Byte;
    Tok: TToken;
    constructor Init(const S: Str80);
    destructor Done; virtual;
    procedure Next;
    function Peek: Char;
  private
    procedure ScanNumber;
    procedure ScanHex;
    procedure ScanIdent;
    procedure SetTok(K: TokenKind; Len: Byte);
  end;

  { ---- expression tree ---- }

  PNode = ^TNode;
  TNode = object
    constructor Init;
    destructor Done; virtual;
    function Eval: Float; virtual;
    function IsConst: Boolean; virtual;
  end;

  PNumNode = ^TNumNode;
  TNumNode = object(TNode)
    Value: Float;
    constructor Init(V: Float);
    function Eval: Float; virtual;
    function IsConst: Boolean; virtual;
  end;

  PVarNode = ^TVarNode;
  TVarNode = object(TNode)
    Slot: Integer;
    constructor Init(ASlot: Integer);
    function Eval: Float; virtual;
  end;

  PUnaryNode = ^TUnaryNode;
  TUnaryNode = object(TNode)
    Op: TokenKind;
    Arg: PNode;
    constructor Init(AOp: TokenKind; AArg: PNode);
    destructor Done; virtual;
    function Eval: Float; virtual;
    function IsConst: Boolean; virtual;
  end;

  PBinNode = ^TBinNode;
  TBinNode = object(TNode)
    Op: TokenKind;
    Left, Right: PNode;
    constructor Init(AOp: TokenKind; L, R: PNode);
    destructor Done; virtual;
    function Eval: Float; virtual;
    function IsConst: Boolean; virtual;
  end;

  PCallNode = ^TCallNode;
  TCallNode = object(TNode)
    Func: Integer;
    ArgCount: Byte;
    Args: array[1..MaxArgs] of PNode;
    constructor Init(AFunc: Integer);
    destructor Done; virtual;
    function Eval: Float; virtual;
  end;

  PAssignNode = ^TAssignNode;
  TAssignNode = object(TNode)
    Slot: Integer;
    Expr: PNode;
    constructor Init(ASlot: Integer; AExpr: PNode);
    destructor Done; virtual;
    function Eval: Float; virtual;
  end;

  { ---- recursive descent parser ---- }

  TParser = object
    Lex: TLexer;
    Failed: Boolean;
    ErrMsg: Str80;
    ErrPos: Byte;
    constructor Init(const S: Str80);
    destructor Done; virtual;
    function ParseLine: PNode;
  private
    procedure Error(const Msg: Str80);
    function Expect(K: TokenKind; const What: Str16): Boolean;
    function ParseOr: PNode;
    function ParseAnd: PNode;
    function ParseCompare: PNode;
    function ParseSum: PNode;
    function ParseTerm: PNode;
    function ParseUnary: PNode;
    function ParsePower: PNode;
    function ParsePrimary: PNode;
    function Fold(N: PNode): PNode;
  end;

  CommandProc = procedure(Args: Str80);

  CommandEntry = record
    Name: Str16;
    Proc: CommandProc;
    Help: string[50];
  end;

var
  Vars       : array[1..MaxVars] of VarEntry;
  VarCount   : Integer;
  Funcs      : array[1..MaxFuncs] of FuncEntry;
  FuncCount  : Integer;
  Commands   : array[1..20] of CommandEntry;
  CmdCount   : Integer;
  History    : array[1..MaxHistory] of Str80;
  HistCount  : Integer;
  EvalFailed : Boolean;
  EvalMsg    : Str80;
  Decimals   : Integer;
  FieldWidth : Integer;
  Angles     : AngleMode;
  Quit       : Boolean;
  Echo       : Boolean;
  ScriptDepth: Integer;
  AnsSlot    : Integer;
  DosMajor, DosMinor: Byte;
  KbdFlags   : Byte absolute $0040:$0017;     { BIOS keyboard status byte }
  TimerTicks : LongInt absolute $0040:$006C;  { 18.2 ticks a second }

{ ------------------------------------------------------------------------ }
{  Small helpers                                                           }
{ ------------------------------------------------------------------------ }

procedure Beep;
begin
  Sound(880);
  Delay(60);
  NoSound;
end;

procedure Trace(const Msg: Str80);
begin
{$IFDEF DEBUG}
  TextColor(DarkGray);
  WriteLn('  [trace] ', Msg);
  TextColor(ClrNormal);
{$ELSE}
  { nothing; the calls stay in so that a debug build needs no edits }
{$ENDIF}
end;

function UpStr(S: Str80): Str80;
var
  I: Integer;
begin
  for I := 1 to Length(S) do
    S[I] := UpCase(S[I]);
  UpStr := S;
end;

function TrimStr(S: Str80): Str80;
var
  Len: Byte absolute S;     { the length byte of S, same as S[0] }
begin
  while (Len > 0) and (S[Len] in Blanks) do
    Dec(Len);
  while (Len > 0) and (S[1] in Blanks) do
    Delete(S, 1, 1);
  TrimStr := S;
end;

function Pad(const S: Str80; N: Integer): Str80;
var
  R: Str80;
begin
  R := S;
  while Length(R) < N do R := R + ' ';
  Pad := R;
end;

function IntToStr(N: LongInt): Str16;
var
  S: Str16;
begin
  Str(N, S);
  IntToStr := S;
end;

{ Formats a value with the current number of decimals and strips the
  trailing zeros, so 2.5000 shows as 2.5 and 3.0000 as 3.  Very large and
  very small values go out in exponent notation. }
function FloatToStr(X: Float): Str80;
var
  S: Str80;
begin
  if (Abs(X) >= 1.0E12) or ((Abs(X) < 1.0E-6) and (X <> 0)) then
  begin
    Str(X:16, S);
    FloatToStr := TrimStr(S);
    Exit;
  end;
  Str(X:0:Decimals, S);
  // Str(X:FieldWidth:Decimals, S);   old fixed width output
  if Pos('.', S) > 0 then
  begin
    while S[Length(S)] = '0' do
      Dec(S[0]);
    if S[Length(S)] = '.' then
      Dec(S[0]);
  end;
  if S = '-0' then S := '0';
  FloatToStr := S;
end;

procedure ColorWrite(Color: Byte; const S: Str80);
begin
  TextColor(Color);
  Write(S);
  TextColor(ClrNormal);
end;

procedure ShowError(const Msg: Str80; Col: Integer);
begin
  if Col > 0 then
  begin
    TextColor(ClrError);
    WriteLn('': Col + 1, '^');     { points under the offending character }
  end;
  ColorWrite(ClrError, 'Error: ' + Msg);
  WriteLn;
  Beep;
end;

function CapsLockOn: Boolean;
begin
  CapsLockOn := (KbdFlags and $40) <> 0;
end;

{ Asks the operating system for its version number.  Major comes back in
  AL, minor in AH; version 1.x does not know the call and leaves AL at 0. }
procedure GetDosVersion(var Major, Minor: Byte);
var
  V: Word;
begin
  asm
    mov  ah, 30h
    int  21h
    cmp  al, 0
    jne  @@known
    mov  ax, 0001h      { call it 1.0 }
  @@known:
    mov  V, ax
  end;
  Major := Lo(V);
  Minor := Hi(V);
end;

{ Throws away anything still waiting in the keyboard buffer }
procedure FlushKeyboard; assembler;
asm
  mov  ax, 0C00h
  int  21h
end;

(* The character the system uses for command line switches.  Function 37h is not
   documented everywhere, so 0FFh in AL (not supported) means '/'. *)
function SwitchChar: Char; assembler;
asm
  mov  ax, 3700h
  int  21h
  cmp  al, 0FFh
  je   @@default
  mov  bx, dx
  mov  ax, bx
  jmp  @@done
@@default:
  mov  al, '/'
@@done:
end;

{ ------------------------------------------------------------------------ }
{  Symbol tables                                                           }
{ ------------------------------------------------------------------------ }

function FindVar(const Name: Str16): Integer;
var
  I: Integer;
  U: Str16;
begin
  U := UpStr(Name);
  for I := 1 to VarCount do
    if UpStr(Vars[I].Name) = U then
    begin
      FindVar := I;
      Exit;
    end;
  FindVar := 0;
end;

function AddVar(const Name: Str16; V: Float; IsConst: Boolean): Integer;
begin
  AddVar := 0;
  if VarCount >= MaxVars then Exit;
  Inc(VarCount);
  with Vars[VarCount] do
  begin
    Name := Copy(Name, 1, MaxNameLen);
    Value := V;
    Constant := IsConst;
  end;
  AddVar := VarCount;
end;

function FindFunc(const Name: Str16): Integer;
var
  I: Integer;
  U: Str16;
begin
  U := UpStr(Name);
  FindFunc := 0;
  for I := 1 to FuncCount do
    if UpStr(Funcs[I].Name) = U then
    begin
      FindFunc := I;
      Exit;
    end;
end;

{ ------------------------------------------------------------------------ }
{  TLexer                                                                  }
{ ------------------------------------------------------------------------ }

constructor TLexer.Init(const S: Str80);
begin
  Src := S;
  Cur := 1;
  FillChar(Tok, SizeOf(Tok), 0);
  Next;
end;

destructor TLexer.Done;
begin
end;

function TLexer.Peek: Char;
begin
  if Cur <= Length(Src) then
    Peek := Src[Cur]
  else
    Peek := #0;
end;

procedure TLexer.SetTok(K: TokenKind; Len: Byte);
begin
  Tok.Kind := K;
  Tok.Text := Copy(Src, Cur, Len);
  Tok.Start := Cur;
  Tok.Value := 0;
  Inc(Cur, Len);
end;

procedure TLexer.ScanNumber;
var
  Start: Byte;
  Code: Integer;
  SeenDot, SeenExp, Done: Boolean;
  C: Char;
begin
  Start := Cur;
  SeenDot := False;
  SeenExp := False;
  Done := False;
  repeat
    C := Peek;
    case C of
      '0'..'9':
        Inc(Cur);
      '.':
        if SeenDot or SeenExp then
          Done := True
        else
        begin
          SeenDot := True;
          Inc(Cur);
        end;
      'E', 'e':
        if SeenExp then
          Done := True
        else
        begin
          SeenExp := True;
          Inc(Cur);
          if Peek in ['+', '-'] then Inc(Cur);
          if not (Peek in ['0'..'9']) then
          begin
            Tok.Kind := tkError;
            Tok.Text := 'exponent without digits';
            Tok.Start := Start;
            Exit;
          end;
        end;
    else
      Done := True;
    end;
  until Done;
  Tok.Kind := tkNumber;
  Tok.Start := Start;
  Tok.Text := Copy(Src, Start, Cur - Start);
  { Val does not like a leading dot }
  if Tok.Text[1] = '.' then
    Val('0' + Tok.Text, Tok.Value, Code)
  else
    Val(Tok.Text, Tok.Value, Code);
  if Code <> 0 then
  begin
    Tok.Kind := tkError;
    Tok.Text := 'bad number ' + Tok.Text;
  end;
end;

{ $1F style hex literals, at most eight digits }
procedure TLexer.ScanHex;
var
  Start: Byte;
  N: LongInt;
  D: Integer;
  C: Char;
begin
  Start := Cur;
  Inc(Cur);                  { skip the $ }
  N := 0;
  while (Peek in HexDigits) and (Cur - Start <= 8) do
  begin
    C := UpCase(Peek);
    case C of
      '0'..'9': D := Ord(C) - Ord('0');
      'A'..'F': D := Ord(C) - Ord('A') + 10;
    end;
    N := (N shl 4) or D;
    Inc(Cur);
  end;
  Tok.Start := Start;
  Tok.Text := Copy(Src, Start, Cur - Start);
  if Cur - Start = 1 then
  begin
    Tok.Kind := tkError;
    Tok.Text := '$ without hex digits';
  end
  else
  begin
    Tok.Kind := tkNumber;
    Tok.Value := N;
  end;
end;

procedure TLexer.ScanIdent;
var
  Start: Byte;
  W: Str80;
begin
  Start := Cur;
  while Peek in IdentChars do Inc(Cur);
  Tok.Start := Start;
  Tok.Text := Copy(Src, Start, Cur - Start);
  W := UpStr(Tok.Text);
  if W = 'AND' then Tok.Kind := tkAnd
  else if W = 'OR' then Tok.Kind := tkOr
  else if W = 'NOT' then Tok.Kind := tkNot
  else if W = 'MOD' then Tok.Kind := tkPercent
  else Tok.Kind := tkIdent;
end;

procedure TLexer.Next;
var
  C, D: Char;
begin
  while (Cur <= Length(Src)) and (Src[Cur] in Blanks) do
    Inc(Cur);
  if Cur > Length(Src) then
  begin
    Tok.Kind := tkEnd;
    Tok.Text := '';
    Tok.Start := Cur;
    Exit;
  end;
  C := Src[Cur];
  if Cur < Length(Src) then D := Src[Cur + 1] else D := #0;
  case C of
    '0'..'9', '.':           ScanNumber;
    '$':                     ScanHex;
    'A'..'Z', 'a'..'z', '_': ScanIdent;
    '+': SetTok(tkPlus, 1);
    '-': SetTok(tkMinus, 1);
    '*': if D = '*' then SetTok(tkCaret, 2) else SetTok(tkStar, 1);   { ** is power too }
    '/': SetTok(tkSlash, 1);
    '^': SetTok(tkCaret, 1);
    '%': SetTok(tkPercent, 1);
    '(': SetTok(tkLParen, 1);
    ')': SetTok(tkRParen, 1);
    ',': SetTok(tkComma, 1);
    '=': if D = '=' then SetTok(tkEqual, 2) else SetTok(tkAssign, 1);
    '<': case D of
           '=': SetTok(tkLessEq, 2);
           '>': SetTok(tkNotEqual, 2);
         else
           SetTok(tkLess, 1);
         end;
    '>': if D = '=' then SetTok(tkGreaterEq, 2) else SetTok(tkGreater, 1);
    '!': if D = '=' then SetTok(tkNotEqual, 2) else SetTok(tkNot, 1);
    '&': SetTok(tkAnd, 1);
    '|': SetTok(tkOr, 1);
    ';': begin                          { comment to the end of the line }
           Tok.Kind := tkEnd;
           Tok.Text := '';
           Tok.Start := Cur;
           Cur := Length(Src) + 1;
         end;
  else
    SetTok(tkError, 1);
    Tok.Text := 'unexpected character ''' + C + '''';
  end;
end;

{ ------------------------------------------------------------------------ }
{  Expression nodes                                                        }
{ ------------------------------------------------------------------------ }

procedure EvalError(const Msg: Str80);
begin
  if not EvalFailed then        { keep the first message, it's the useful one }
  begin
    EvalFailed := True;
    EvalMsg := Msg;
  end;
end;

constructor TNode.Init;
begin
end;

destructor TNode.Done;
begin
end;

function TNode.Eval: Float;
begin
  RunError(211);            { abstract method called }
end;

function TNode.IsConst: Boolean;
begin
  IsConst := False;
end;

constructor TNumNode.Init(V: Float);
begin
  TNode.Init;
  Value := V;
end;

function TNumNode.Eval: Float;
begin
  Eval := Value;
end;

function TNumNode.IsConst: Boolean;
begin
  IsConst := True;
end;

constructor TVarNode.Init(ASlot: Integer);
begin
  TNode.Init;
  Slot := ASlot;
end;

function TVarNode.Eval: Float;
begin
  Eval := Vars[Slot].Value;
end;

constructor TUnaryNode.Init(AOp: TokenKind; AArg: PNode);
begin
  TNode.Init;
  Op := AOp;
  Arg := AArg;
end;

destructor TUnaryNode.Done;
begin
  if Arg <> nil then Dispose(Arg, Done);
  TNode.Done;
end;

function TUnaryNode.Eval: Float;
var
  X: Float;
begin
  X := Arg^.Eval;
  case Op of
    tkMinus: Eval := -X;
    tkNot:   if X = 0 then Eval := 1 else Eval := 0;
  else
    Eval := X;
  end;
end;

function TUnaryNode.IsConst: Boolean;
begin
  IsConst := Arg^.IsConst;
end;

{ X^Y for real Y.  Whole exponents go by repeated squaring, which is exact
  and also works for negative bases; anything else needs Exp/Ln. }
function Power(X, Y: Float): Float;
var
  N: LongInt;
  R: Float;
begin
  if X = 0 then
  begin
    if Y > 0 then Power := 0
    else if Y = 0 then Power := 1
    else begin EvalError('zero to a negative power'); Power := 0; end;
    Exit;
  end;
  if (Frac(Y) = 0) and (Abs(Y) <= 1024) then
  begin
    N := Trunc(Abs(Y));
    R := 1;
    while N > 0 do
    begin
      if Odd(N) then R := R * X;
      X := X * X;
      N := N shr 1;
    end;
    if Y < 0 then R := 1 / R;
    Power := R;
  end
  else if X < 0 then
  begin
    EvalError('negative base with a fractional exponent');
    Power := 0;
  end
  else
    Power := Exp(Y * Ln(X));
end;

constructor TBinNode.Init(AOp: TokenKind; L, R: PNode);
begin
  TNode.Init;
  Op := AOp;
  Left := L;
  Right := R;
end;

destructor TBinNode.Done;
begin
  if Left <> nil then Dispose(Left, Done);
  if Right <> nil then Dispose(Right, Done);
  TNode.Done;
end;

function TBinNode.Eval: Float;
var
  A, B: Float;
begin
  Eval := 0;
  A := Left^.Eval;
  if EvalFailed then Exit;
  { and/or short circuit, so "x <> 0 and 1/x > 2" is safe }
  if (Op = tkAnd) and (A = 0) then Exit;
  if (Op = tkOr) and (A <> 0) then begin Eval := 1; Exit; end;
  B := Right^.Eval;
  if EvalFailed then Exit;
  case Op of
    tkPlus:      Eval := A + B;
    tkMinus:     Eval := A - B;
    tkStar:      Eval := A * B;
    tkSlash:     if B = 0 then EvalError('division by zero') else Eval := A / B;
    tkPercent:   if B = 0 then EvalError('modulo by zero')
                 else Eval := A - B * Int(A / B);
    tkCaret:     Eval := Power(A, B);
    tkEqual:     Eval := Ord(Abs(A - B) < 1E-12);
    tkNotEqual:  Eval := Ord(Abs(A - B) >= 1E-12);
    tkLess:      Eval := Ord(A < B);
    tkLessEq:    Eval := Ord(A <= B);
    tkGreater:   Eval := Ord(A > B);
    tkGreaterEq: Eval := Ord(A >= B);
    tkAnd, tkOr: Eval := Ord(B <> 0);
  else
    EvalError('bad operator in tree');
  end;
end;

function TBinNode.IsConst: Boolean;
begin
  IsConst := Left^.IsConst and Right^.IsConst;
end;

constructor TCallNode.Init(AFunc: Integer);
begin
  TNode.Init;
  Func := AFunc;
  ArgCount := 0;
  FillChar(Args, SizeOf(Args), 0);
end;

destructor TCallNode.Done;
var
  I: Integer;
begin
  for I := 1 to ArgCount do
    if Args[I] <> nil then
      Dispose(Args[I], Done);
  TNode.Done;
end;

function TCallNode.Eval: Float;
var
  A: array[1..MaxArgs] of Float;
  I: Integer;
begin
  Eval := 0;
  for I := 1 to ArgCount do
  begin
    A[I] := Args[I]^.Eval;
    if EvalFailed then Exit;
  end;
  with Funcs[Func] do
    case Arity of
      0: Eval := F0;
      1: Eval := F1(A[1]);
      2: Eval := F2(A[1], A[2]);
    end;
end;

constructor TAssignNode.Init(ASlot: Integer; AExpr: PNode);
begin
  TNode.Init;
  Slot := ASlot;
  Expr := AExpr;
end;

destructor TAssignNode.Done;
begin
  if Expr <> nil then Dispose(Expr, Done);
  TNode.Done;
end;

function TAssignNode.Eval: Float;
var
  V: Float;
begin
  V := Expr^.Eval;
  Eval := V;
  if EvalFailed then Exit;
  if Vars[Slot].Constant then
    EvalError(Vars[Slot].Name + ' is a constant')
  else
    Vars[Slot].Value := V;
end;

{ ------------------------------------------------------------------------ }
{  TParser                                                                 }
{                                                                          }
{  Grammar, lowest precedence first:                                       }
{     line    = ident '=' or | or                                          }
{     or      = and { 'or' and }                                           }
{     and     = compare { 'and' compare }                                  }
{     compare = sum [ relop sum ]                                          }
{     sum     = term { ('+'|'-') term }                                    }
{     term    = unary { ('*'|'/'|'%') unary }                              }
{     unary   = ('-'|'+'|'not') unary | power                              }
{     power   = primary [ '^' unary ]        (right associative)           }
{     primary = number | ident | ident '(' args ')' | '(' or ')'           }
{ ------------------------------------------------------------------------ }

constructor TParser.Init(const S: Str80);
begin
  Lex.Init(S);
  Failed := False;
  ErrMsg := '';
  ErrPos := 0;
  if Lex.Tok.Kind = tkError then
    Error(Lex.Tok.Text);
end;

destructor TParser.Done;
begin
  Lex.Done;
end;

procedure TParser.Error(const Msg: Str80);
begin
  if Failed then Exit;
  Failed := True;
  ErrMsg := Msg;
  ErrPos := Lex.Tok.Start;
  Trace('parse error at ' + IntToStr(ErrPos) + ': ' + Msg);
end;

function TParser.Expect(K: TokenKind; const What: Str16): Boolean;
begin
  Expect := Lex.Tok.Kind = K;
  if Lex.Tok.Kind = K then
    Lex.Next
  else
    Error(What + ' expected');
end;

{ If everything below N is constant the subtree is replaced by a single
  number node.  Errors while folding (1/0 and friends) are not reported
  here; the tree is left alone and the error shows up at run time, with
  the right message at the right moment. }
function TParser.Fold(N: PNode): PNode;
var
  V: Float;
  SaveFailed: Boolean;
  SaveMsg: Str80;
begin
  Fold := N;
  if (N = nil) or (TypeOf(N^) = TypeOf(TNumNode)) or not N^.IsConst then
    Exit;
  SaveFailed := EvalFailed;
  SaveMsg := EvalMsg;
  EvalFailed := False;
  V := N^.Eval;
  if not EvalFailed then
  begin
    Dispose(N, Done);
    Fold := New(PNumNode, Init(V));
  end;
  EvalFailed := SaveFailed;
  EvalMsg := SaveMsg;
end;

function TParser.ParseLine: PNode;
var
  N: PNode;
  Slot: Integer;
  SaveCur: Byte;
  SaveTok: TToken;
begin
  ParseLine := nil;
  N := nil;
  if Failed or (Lex.Tok.Kind = tkEnd) then Exit;
  if Lex.Tok.Kind = tkIdent then
  begin
    { one token of look-ahead for '=', then back up if it isn't there }
    SaveCur := Lex.Cur;
    SaveTok := Lex.Tok;
    Lex.Next;
    if Lex.Tok.Kind = tkAssign then
    begin
      if FindFunc(SaveTok.Text) > 0 then
      begin
        Error('cannot assign to function ' + SaveTok.Text);
        Exit;
      end;
      Slot := FindVar(SaveTok.Text);
      if Slot = 0 then
        Slot := AddVar(SaveTok.Text, 0, False);   { stays at 0 if the rest fails }
      if Slot = 0 then
      begin
        Error('too many variables');
        Exit;
      end;
      Lex.Next;
      N := ParseOr;
      if N <> nil then
        N := New(PAssignNode, Init(Slot, N));
    end
    else
    begin
      Lex.Cur := SaveCur;
      Lex.Tok := SaveTok;
    end;
  end;
  if (N = nil) and not Failed then
    N := ParseOr;
  if not Failed and (Lex.Tok.Kind <> tkEnd) then
    Error('unexpected "' + Lex.Tok.Text + '"');
  if Failed and (N <> nil) then
  begin
    Dispose(N, Done);
    N := nil;
  end;
  ParseLine := N;
end;

function TParser.ParseOr: PNode;
var
  L, R: PNode;
begin
  L := ParseAnd;
  while not Failed and (Lex.Tok.Kind = tkOr) do
  begin
    Lex.Next;
    R := ParseAnd;
    if R = nil then Break;
    L := Fold(New(PBinNode, Init(tkOr, L, R)));
  end;
  ParseOr := L;
end;

function TParser.ParseAnd: PNode;
var
  L, R: PNode;
begin
  L := ParseCompare;
  while not Failed and (Lex.Tok.Kind = tkAnd) do
  begin
    Lex.Next;
    R := ParseCompare;
    if R = nil then Break;
    L := Fold(New(PBinNode, Init(tkAnd, L, R)));
  end;
  ParseAnd := L;
end;

FUNCTION TParser.ParseCompare: PNode;
VAR
  L, R: PNode;
  Op: TokenKind;
BEGIN
  L := ParseSum;
  IF not Failed and (Lex.Tok.Kind in [tkEqual, tkNotEqual, tkLess, tkLessEq, tkGreater, tkGreaterEq]) THEN
  BEGIN
    Op := Lex.Tok.Kind;
    Lex.Next;
    R := ParseSum;
    IF R <> nil THEN
      L := Fold(New(PBinNode, Init(Op, L, R)));
    { a < b < c is almost always a mistake, refuse it }
    IF Lex.Tok.Kind in [tkEqual, tkNotEqual, tkLess, tkLessEq, tkGreater, tkGreaterEq] THEN
      Error('comparisons cannot be chained');
  END;
  ParseCompare := L;
END;

function TParser.ParseSum: PNode;
var
  L, R: PNode;
  Op: TokenKind;
begin
  L := ParseTerm;
  while not Failed and (Lex.Tok.Kind in [tkPlus, tkMinus]) do
  begin
    Op := Lex.Tok.Kind;
    Lex.Next;
    R := ParseTerm;
    if R = nil then Break;
    L := Fold(New(PBinNode, Init(Op, L, R)));
  end;
  ParseSum := L;
end;

function TParser.ParseTerm: PNode;
var
  L, R: PNode;
  Op: TokenKind;
begin
  L := ParseUnary;
  while not Failed and (Lex.Tok.Kind in [tkStar, tkSlash, tkPercent]) do
  begin
    Op := Lex.Tok.Kind;
    Lex.Next;
    R := ParseUnary;
    if R = nil then Break;
    L := Fold(New(PBinNode, Init(Op, L, R)));
  end;
  ParseTerm := L;
end;

function TParser.ParseUnary: PNode;
var
  Op: TokenKind;
  N: PNode;
begin
  ParseUnary := nil;
  case Lex.Tok.Kind of
    tkMinus, tkNot:
      begin
        Op := Lex.Tok.Kind;
        Lex.Next;
        N := ParseUnary;
        if N <> nil then
          ParseUnary := Fold(New(PUnaryNode, Init(Op, N)));
      end;
    tkPlus:
      begin
        Lex.Next;                     { unary plus does nothing }
        ParseUnary := ParseUnary;
      end;
  else
    ParseUnary := ParsePower;
  end;
end;

function TParser.ParsePower: PNode;
var
  Base, Expo: PNode;
begin
  Base := ParsePrimary;
  if (Base <> nil) and (Lex.Tok.Kind = tkCaret) then
  begin
    Lex.Next;
    Expo := ParseUnary;               { so that 2^-1 works }
    if Expo <> nil then
      Base := Fold(New(PBinNode, Init(tkCaret, Base, Expo)));
  end;
  ParsePower := Base;
end;

function TParser.ParsePrimary: PNode;
var
  N: PNode;
  Call: PCallNode;
  Slot, F: Integer;
  Name: Str16;
begin
  ParsePrimary := nil;
  if Failed then Exit;
  case Lex.Tok.Kind of
    tkNumber:
      begin
        ParsePrimary := New(PNumNode, Init(Lex.Tok.Value));
        Lex.Next;
      end;
    tkIdent:
      begin
        Name := Lex.Tok.Text;
        Lex.Next;
        F := FindFunc(Name);
        if F > 0 then
        begin
          Call := New(PCallNode, Init(F));
          if Lex.Tok.Kind = tkLParen then
          begin
            Lex.Next;
            if Lex.Tok.Kind <> tkRParen then
              repeat
                if Call^.ArgCount >= MaxArgs then
                begin
                  Error('too many arguments');
                  Break;
                end;
                N := ParseOr;
                if N = nil then Break;
                Inc(Call^.ArgCount);
                Call^.Args[Call^.ArgCount] := N;
                if Lex.Tok.Kind <> tkComma then Break;
                Lex.Next;
              until Failed;
            Expect(tkRParen, ')');
          end;
          if not Failed and (Call^.ArgCount <> Funcs[F].Arity) then
            Error(Name + ' takes ' + IntToStr(Funcs[F].Arity) + ' argument(s)');
          ParsePrimary := Call;
        end
        else
        begin
          Slot := FindVar(Name);
          if Slot = 0 then
            Error('unknown name ' + Name)
          else
            ParsePrimary := New(PVarNode, Init(Slot));
        end;
      end;
    tkLParen:
      begin
        Lex.Next;
        N := ParseOr;
        if Expect(tkRParen, ')') then
          ParsePrimary := N
        else if N <> nil then
          Dispose(N, Done);
      end;
    tkError:
      Error(Lex.Tok.Text);
    tkEnd:
      Error('unexpected end of line');
  else
    Error('unexpected "' + Lex.Tok.Text + '"');
  end;
end;

{ ------------------------------------------------------------------------ }
{  Built-in functions.  They are all far calls ($F+ at the top) so that    }
{  their addresses can go into the function table.                         }
{ ------------------------------------------------------------------------ }

function ToRadians(X: Float): Float;
begin
  case Angles of
    Degrees: ToRadians := X * Pi / 180.0;
    Grads:   ToRadians := X * Pi / 200.0;
  else
    ToRadians := X;
  end;
end;

function FromRadians(X: Float): Float;
begin
  case Angles of
    Degrees: FromRadians := X * 180.0 / Pi;
    Grads:   FromRadians := X * 200.0 / Pi;
  else
    FromRadians := X;
  end;
end;

function FnSin(X: Float): Float; begin FnSin := Sin(ToRadians(X)); end;
function FnCos(X: Float): Float; begin FnCos := Cos(ToRadians(X)); end;
function FnAtan(X: Float): Float; begin FnAtan := FromRadians(ArcTan(X)); end;
function FnAbs(X: Float): Float; begin FnAbs := Abs(X); end;
function FnInt(X: Float): Float; begin FnInt := Int(X); end;
function FnFrac(X: Float): Float; begin FnFrac := Frac(X); end;

function FnTan(X: Float): Float;
var
  C: Float;
begin
  C := Cos(ToRadians(X));
  if Abs(C) < 1E-15 then
  begin
    EvalError('tan is undefined there');
    FnTan := 0;
  end
  else
    FnTan := Sin(ToRadians(X)) / C;
end;

{ there is no ArcSin in the runtime, so go through ArcTan }
function FnAsin(X: Float): Float;
begin
  FnAsin := 0;
  if Abs(X) > 1 then
    EvalError('asin argument outside -1..1')
  else if Abs(X) = 1 then
    FnAsin := FromRadians(X * Pi / 2)
  else
    FnAsin := FromRadians(ArcTan(X / Sqrt(1 - X * X)));
end;

function FnSqrt(X: Float): Float;
begin
  if X < 0 then
  begin
    EvalError('square root of a negative number');
    FnSqrt := 0;
  end
  else
    FnSqrt := Sqrt(X);
end;

function FnLn(X: Float): Float;
begin
  if X <= 0 then begin EvalError('ln needs a positive argument'); FnLn := 0; end
  else FnLn := Ln(X);
end;

function FnLog(X: Float): Float;
begin
  if X <= 0 then begin EvalError('log needs a positive argument'); FnLog := 0; end
  else FnLog := Ln(X) / Ln(10.0);
end;

function FnExp(X: Float): Float;
begin
  if X>709.0 then
    begin
    EvalError('exp overflow');
    FnExp:=0;
    end
  else FnExp:=Exp(X);
end;

function FnRound(X: Float): Float;
begin
  if Abs(X) > 2.0E9 then FnRound := X    { already whole for all we care }
  else FnRound := Round(X);
end;

function FnFact(X: Float): Float;
var
  I: Integer;
  R: Float;
begin
  FnFact := 0;
  if (X < 0) or (Frac(X) <> 0) then begin EvalError('fact needs a whole number >= 0'); Exit; end;
  if X > 170 then begin EvalError('fact overflow'); Exit; end;
  R := 1;
  for I := 2 to Trunc(X) do R := R * I;
  FnFact := R;
end;

function FnPow(X, Y: Float): Float; begin FnPow := Power(X, Y); end;
function FnHypot(X, Y: Float): Float; begin FnHypot := Sqrt(X * X + Y * Y); end;
function FnMin(X, Y: Float): Float; begin if X < Y then FnMin := X else FnMin := Y; end;
function FnMax(X, Y: Float): Float; begin if X > Y then FnMax := X else FnMax := Y; end;

function FnRnd: Float; begin FnRnd := Random; end;
function FnPi: Float; begin FnPi := Pi; end;
function FnTicks: Float; begin FnTicks := TimerTicks; end;

procedure AddFunc0(const AName: Str16; F: Func0; const AHelp: Str80);
begin
  if FuncCount >= MaxFuncs then Exit;
  Inc(FuncCount);
  Funcs[FuncCount].Name := AName;
  Funcs[FuncCount].Help := AHelp;
  Funcs[FuncCount].Arity := 0;
  Funcs[FuncCount].F0 := F;
end;

procedure AddFunc1(const AName: Str16; F: Func1; const AHelp: Str80);
begin
  if FuncCount >= MaxFuncs then Exit;
  Inc(FuncCount);
  with Funcs[FuncCount] do
  begin
    Name := AName; Help := AHelp; Arity := 1; F1 := F;
  end;
end;

procedure AddFunc2(const AName: Str16; F: Func2; const AHelp: Str80);
begin
  if FuncCount >= MaxFuncs then Exit;
  Inc(FuncCount);
  with Funcs[FuncCount] do
  begin
    Name := AName; Help := AHelp; Arity := 2; F2 := F;
  end;
end;

procedure InitFunctions;
begin
  FuncCount := 0;
  AddFunc1('sin',   FnSin,   'sine, in the current angle unit');
  AddFunc1('cos',   FnCos,   'cosine');
  AddFunc1('tan',   FnTan,   'tangent');
  AddFunc1('asin',  FnAsin,  'inverse sine');
  AddFunc1('atan',  FnAtan,  'inverse tangent');
  AddFunc1('sqrt',  FnSqrt,  'square root');
  AddFunc1('ln',    FnLn,    'natural logarithm');
  AddFunc1('log',   FnLog,   'logarithm to base 10');
  AddFunc1('exp',   FnExp,   'e to the power of x');
  AddFunc1('abs',   FnAbs,   'absolute value');
  AddFunc1('int',   FnInt,   'integer part, towards zero');
  AddFunc1('frac',  FnFrac,  'fractional part');
  AddFunc1('round', FnRound, 'nearest whole number');
  AddFunc1('fact',  FnFact,  'factorial, up to 170');
  AddFunc2('pow',   FnPow,   'same as x^y');
  AddFunc2('hypot', FnHypot, 'length of the vector (x, y)');
  AddFunc2('min',   FnMin,   'smaller of two');
  AddFunc2('max',   FnMax,   'larger of two');
  AddFunc0('rnd',   FnRnd,   'random number in [0, 1)');
  AddFunc0('pi',    FnPi,    '3.14159...');
  AddFunc0('ticks', FnTicks, 'BIOS timer ticks since midnight');
end;

procedure InitVariables;
begin
  VarCount := 0;
  AddVar('e', Exp(1.0), True);
  AddVar('deg', Pi / 180.0, True);
  AnsSlot := AddVar('ans', 0, False);
  AddVar('x', 0, False);
end;

{ ------------------------------------------------------------------------ }
{  Statements and commands                                                 }
{ ------------------------------------------------------------------------ }

procedure ProcessLine(Line: Str80; FromScript: Boolean); forward;

{ splits the first blank-separated word off S }
function NextWord(var S: Str80): Str80;
var
  P: Integer;
begin
  S := TrimStr(S);
  P := Pos(' ', S);
  if P = 0 then
  begin
    NextWord := S;
    S := '';
  end
  else
  begin
    NextWord := Copy(S, 1, P - 1);
    S := TrimStr(Copy(S, P + 1, 80));
  end;
end;

{ evaluates a one-off expression, reporting errors; used by the commands }
function EvalText(const S: Str80; var V: Float): Boolean;
var
  P: TParser;
  N: PNode;
begin
  EvalText := False;
  P.Init(S);
  N := P.ParseLine;
  if P.Failed then
    ShowError(P.ErrMsg, 0)
  else if N <> nil then
  begin
    EvalFailed := False;
    V := N^.Eval;
    if EvalFailed then ShowError(EvalMsg, 0) else EvalText := True;
    Dispose(N, Done);
  end;
  P.Done;
end;

procedure CmdHelp(Args: Str80);
var
  I: Integer;
begin
  TextColor(ClrInfo);
  WriteLn('Enter an expression to evaluate it, or name = expression to assign.');
  WriteLn('Operators:  + - * / ^ mod  = <> < <= > >=  and or not   $FF is hex');
  WriteLn('Commands:');
  for I := 1 to CmdCount do
    WriteLn('  :', Pad(Commands[I].Name, 10), Commands[I].Help);
  TextColor(ClrNormal);
end;

procedure CmdVars(Args: Str80);
var
  I: Integer;
begin
  for I := 1 to VarCount do
    with Vars[I] do
    begin
      Write(Pad(Name, MaxNameLen + 1), Value:FieldWidth:Decimals);
      if Constant then Write('   (constant)');
      WriteLn;
    end;
  WriteLn(VarCount, ' of ', MaxVars, ' variables used.');
end;

procedure CmdFuncs(Args: Str80);
var
  I: Integer;
  Line: Str80;
begin
  for I := 1 to FuncCount do
  begin
    case Funcs[I].Arity of
      0: Line := Funcs[I].Name;
      1: Line := Funcs[I].Name + '(x)';
      2: Line := Funcs[I].Name + '(x, y)';
    end;
    WriteLn('  ', Pad(Line, 14), Funcs[I].Help);
    if (I mod 20 = 0) and (I < FuncCount) and (ScriptDepth = 0) then
    begin
      Write('-- more --'); if ReadKey = #0 then ReadKey; WriteLn;
    end;
  end;
end;

procedure CmdAngles(Args: Str80);
var
  W: Str80;
begin
  W := UpStr(TrimStr(Args));
  if W = '' then
  else if Copy(W, 1, 3) = 'DEG' then Angles := Degrees
  else if Copy(W, 1, 3) = 'RAD' then Angles := Radians
  else if Copy(W, 1, 3) = 'GRA' then Angles := Grads
  else begin ShowError('use :angles deg, rad or grad', 0); Exit; end;
  case Angles of
    Radians: WriteLn('Angles in radians.');
    Degrees: WriteLn('Angles in degrees.');
    Grads:   WriteLn('Angles in grads.');
  end;
end;

Procedure CmdDecimals(Args: Str80);
Var
   N, Code: Integer;
Begin
   Val(TrimStr(Args), N, Code);
   If (Code <> 0) Or (N < 0) Or (N > 15) Then
      ShowError('decimals must be 0..15', 0)
   Else
   Begin
      Decimals := N;

      If FieldWidth<Decimals+4 Then FieldWidth:=Decimals+4;
   End;
End;

procedure CmdLoad(Args: Str80);
var
  F: Text;
  Line: string;
  Name: PathStr;
  Found: PathStr;
  Err, LineNo: Integer;
begin
  Name := TrimStr(Args);
  if Name = '' then
  begin
    ShowError('file name expected', 0);
    Exit;
  end;
  if Pos('.', Name) = 0 then Name := Name + '.CLC';
  if ScriptDepth >= MaxScripts then
  begin
    ShowError('scripts nested too deeply', 0);
    Exit;
  end;
  Found := FSearch(Name, GetEnv('PATH'));     { the current directory goes first }
  if Found <> '' then Name := FExpand(Found);
  Assign(F, Name);
  {$I-}
  Reset(F);
  {$I+}
  Err := IOResult;
  if Err <> 0 then
  begin
    ShowError('cannot open ' + Name + ' (error ' + IntToStr(Err) + ')', 0);
    Exit;
  end;
  Inc(ScriptDepth);
  LineNo := 0;
  while not Eof(F) and not Quit do
  begin
    ReadLn(F, Line);
    Inc(LineNo);
    if Length(Line) > 80 then
      ShowError(Name + '(' + IntToStr(LineNo) + '): line cut to 80 characters', 0);
    if Echo then
    begin
      TextColor(DarkGray);
      WriteLn(LineNo:4, ': ', Copy(Line, 1, 72));
      TextColor(ClrNormal);
    end;
    ProcessLine(Line, True);
  end;
  Close(F);
  Dec(ScriptDepth);
end;

procedure CmdSave(Args: Str80);
var
  F: Text;
  I: Integer;
begin
  Args := TrimStr(Args);
  if Args = '' then Args := 'VARS.CLC';
  Assign(F, Args);
  {$I-} Rewrite(F); {$I+}
  if IOResult <> 0 then
  begin
    ShowError('cannot create ' + Args, 0);
    Exit;
  end;
  WriteLn(F, '; variables saved by CALC ', ProgVersion);
  for I := 1 to VarCount do
    if not Vars[I].Constant then
      WriteLn(F, Vars[I].Name, ' = ', Vars[I].Value:0:12);
  Close(F);
  WriteLn('Saved to ', Args, '.');
end;

(* :table from to step expr
   prints expr for x = from, from+step, ... to.  Uses the variable x, which
   keeps its last value afterwards. *)
procedure CmdTable(Args: Str80);
var
  Lo, Hi, Step, X, Y: Float;
  XSlot, Rows: Integer;
  P: TParser;
  N: PNode;
begin
  if not EvalText(NextWord(Args), Lo) then Exit;
  if not EvalText(NextWord(Args), Hi) then Exit;
  if not EvalText(NextWord(Args), Step) then Exit;
  if (Step = 0) or ((Hi - Lo) / Step < 0) then
  begin
    ShowError('step does not get from the start to the end', 0);
    Exit;
  end;
  XSlot := FindVar('x');
  P.Init(Args);
  N := P.ParseLine;
  if P.Failed or (N = nil) then
  begin
    if P.Failed then ShowError(P.ErrMsg, 0) else ShowError('expression expected', 0);
    P.Done;
    Exit;
  end;
  WriteLn('x':FieldWidth, '':3, Args);
  WriteLn(Copy('--------------------------------------------------', 1, FieldWidth * 2 + 3));
  X := Lo;
  Rows := 0;
  while ((Step > 0) and (X <= Hi + Step * 1E-9)) or ((Step < 0) and (X >= Hi + Step * 1E-9)) do
  begin
    Vars[XSlot].Value := X;
    EvalFailed := False;
    Y := N^.Eval;
    if EvalFailed then
      WriteLn(X:FieldWidth:Decimals, '':3, '(', EvalMsg, ')')
    else
      WriteLn(X:FieldWidth:Decimals, '':3, Y:FieldWidth:Decimals);
    Inc(Rows);
    if KeyPressed and (ReadKey = KeyEsc) then Break;
    if Rows > 500 then begin WriteLn('... stopped after 500 rows'); Break; end;
    X := Lo + Rows * Step;        { no running sum, it drifts }
  end;
  Dispose(N, Done);
  P.Done;
end;

procedure CmdTime(Args: Str80);
var Y, M, D, DoW, H, Mi, S, S100: Word;
const DayNames: array[0..6] of string[3] = ('Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat');
begin
  GetDate(Y, M, D, DoW); GetTime(H, Mi, S, S100);
  WriteLn(DayNames[DoW], ' ', D, '.', M, '.', Y, '  ', H:2, ':', Mi div 10, Mi mod 10, ':', S div 10, S mod 10);
end;

procedure CmdEcho(Args: Str80);
begin
  Echo := UpStr(TrimStr(Args)) <> 'OFF';
end;

procedure CmdCls(Args: Str80); begin ClrScr; end;
procedure CmdQuit(Args: Str80); begin Quit := True; end;

procedure AddCommand(const AName: Str16; AProc: CommandProc; const AHelp: Str80);
begin
  Inc(CmdCount);
  Commands[CmdCount].Name := AName;
  Commands[CmdCount].Proc := AProc;
  Commands[CmdCount].Help := AHelp;
end;

procedure InitCommands;
begin
  CmdCount := 0;
  AddCommand('help',     CmdHelp,     'this list');
  AddCommand('vars',     CmdVars,     'show all variables');
  AddCommand('funcs',    CmdFuncs,    'show all functions');
  AddCommand('angles',   CmdAngles,   'deg | rad | grad');
  AddCommand('decimals', CmdDecimals, 'number of decimals shown (0..15)');
  AddCommand('load',     CmdLoad,     'run a script file');
  AddCommand('save',     CmdSave,     'save variables as a script');
  AddCommand('table',    CmdTable,    'from to step expr - table over x');
  AddCommand('time',     CmdTime,     'current date and time');
  AddCommand('echo',     CmdEcho,     'on | off - echo script lines');
  AddCommand('cls',      CmdCls,      'clear the screen');
  AddCommand('quit',     CmdQuit,     'leave');
end;

procedure RunCommand(Line: Str80);
var
  Name: Str80;
  I, Hits, Which: Integer;
begin
  Name := UpStr(NextWord(Line));
  { any unambiguous prefix will do: :d is ambiguous, :dec is not }
  Hits := 0; Which := 0;
  for I := 1 to CmdCount do
    if UpStr(Commands[I].Name) = Name then
    begin
      Hits := 1; Which := I;
      Break;
    end
    else if Pos(Name, UpStr(Commands[I].Name)) = 1 then
    begin
      Inc(Hits); Which := I;
    end;
  case Hits of
    0: ShowError('unknown command :' + Name, 0);
    1: Commands[Which].Proc(Line);
  else
    ShowError(':' + Name + ' is ambiguous', 0);
  end;
end;

procedure ProcessLine(Line: Str80; FromScript: Boolean);
var
  P: TParser;
  N: PNode;
  V: Float;
begin
  Line := TrimStr(Line);
  if (Line = '') or (Line[1] = ';') then Exit;
  if Line[1] = ':' then
  begin
    RunCommand(Copy(Line, 2, 79));
    Exit;
  end;
  P.Init(Line);
  N := P.ParseLine;
  if P.Failed then
  begin
    { the column marker only makes sense right under what was typed }
    if FromScript then ShowError(P.ErrMsg + ' in "' + Line + '"', 0)
    else ShowError(P.ErrMsg, P.ErrPos + 1);
  end
  else if N <> nil then
  begin
    EvalFailed := False;
    V := N^.Eval;
    if EvalFailed then
      ShowError(EvalMsg, 0)
    else
    begin
      Vars[AnsSlot].Value := V;
      if (TypeOf(N^) <> TypeOf(TAssignNode)) or not FromScript then
      begin
        TextColor(ClrResult);
        WriteLn('  = ', FloatToStr(V));
        TextColor(ClrNormal);
      end;
    end;
    Dispose(N, Done);
  end;
  P.Done;
end;

{ ------------------------------------------------------------------------ }
{  Line input with history                                                 }
{ ------------------------------------------------------------------------ }

procedure AddHistory(const Line: Str80);
var
  I: Integer;
begin
  if (Line = '') or ((HistCount > 0) and (History[HistCount] = Line)) then Exit;
  if HistCount = MaxHistory then
  begin
    for I := 2 to MaxHistory do History[I - 1] := History[I];
    Dec(HistCount);
  end;
  Inc(HistCount);
  History[HistCount] := Line;
end;

{ Returns False when Esc is pressed on an empty line }
function ReadInput(var Line: Str80): Boolean;
var
  Ch: Char;
  X0, CurPos, HistPos: Integer;
  Done: Boolean;

  procedure Redraw;
  begin
    GotoXY(X0, WhereY);
    Write(Line);
    ClrEol;
    GotoXY(X0 + CurPos - 1, WhereY);
  end;

  procedure Recall(N: Integer);
  begin
    HistPos := N;
    if (N >= 1) and (N <= HistCount) then Line := History[N] else Line := '';
    CurPos := Length(Line) + 1;
  end;

begin
    Line := '';
    CurPos := 1;
    X0 := WhereX;
    HistPos := HistCount + 1;
    ReadInput := True;
    Done := False;
    repeat
        Ch := ReadKey;
        case Ch of
            #0:
                case ReadKey of
                    KeyLeft:  if CurPos > 1 then Dec(CurPos);
                    KeyRight: if CurPos <= Length(Line) then Inc(CurPos);
                    KeyHome:  CurPos := 1;
                    KeyEnd:   CurPos := Length(Line) + 1;
                    KeyDel:   if CurPos <= Length(Line) then Delete(Line, CurPos, 1);
                    KeyUp:    if HistPos > 1 then Recall(HistPos - 1);
                    KeyDown:  if HistPos <= HistCount then Recall(HistPos + 1);
                end;
            KeyBack:
                if CurPos > 1 then
                begin
                    Delete(Line, CurPos - 1, 1);
                    Dec(CurPos);
                end;
            KeyEsc:
                if Line = '' then
                begin
                    ReadInput := False;
                    Done := True;
                end
                else
                    Recall(HistCount + 1);
            KeyEnter:
                Done := True;
            #32..#126:
                if Length(Line) < 79 - X0 then
                begin
                    Insert(Ch, Line, CurPos);
                    Inc(CurPos);
                end
                else
                    Beep;
        else
            Beep;      { other control keys }
        end;
        if not Done then Redraw;
    until Done;
end;

{ ------------------------------------------------------------------------ }
{  Main program                                                            }
{ ------------------------------------------------------------------------ }

label
  Finish;

var
  Line: Str80;
  I: Integer;

begin
  CheckBreak := False;
  Randomize;
  { RandSeed := 4711; }     { repeatable runs for the test scripts }
  GetDosVersion(DosMajor, DosMinor);
  InitFunctions;
  InitVariables;
  InitCommands;
  Decimals:=6; FieldWidth:=12; Angles:=Radians;
  Echo := False; Quit := False;
  ScriptDepth := 0; HistCount := 0;

  ClrScr;
  TextColor(ClrInfo);
  WriteLn('CALC ', ProgVersion, ' - expression calculator', '':20, 'system ', DosMajor, '.', DosMinor div 10, DosMinor mod 10);
  WriteLn('Type :help for the commands, Esc on an empty line to leave.');
  if CapsLockOn then WriteLn('(Caps Lock is on - names are not case sensitive anyway)');
  TextColor(ClrNormal);
  if DosMajor < 3 then
  begin
    WriteLn('This program needs system version 3.0 or later.');
    Halt(1);
  end;

  for I := 1 to ParamCount do
    if (ParamStr(I)[1] = SwitchChar) or (ParamStr(I)[1] = '-') then
      case UpCase(ParamStr(I)[2]) of
        'E': Echo := True;
        'D': Angles := Degrees;
        '?', 'H': begin CmdHelp(''); Halt(0); end;
      else
        WriteLn('Unknown switch ', ParamStr(I));
      end
    else
      CmdLoad(ParamStr(I));

  while not Quit do
  begin
    ColorWrite(ClrPrompt, '> ');
    if not ReadInput(Line) then
      goto Finish;
    WriteLn;
    AddHistory(Line);
    ProcessLine(Line, False);
  end;

Finish:
  FlushKeyboard;
  NormVideo;
  WriteLn;
  WriteLn('Bye.');
end.
