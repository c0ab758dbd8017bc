unit U;
interface
const A = %101 + &17 + $FF + #13#$0A + 1.5E+3;
{$mode objfpc} (*$H+*) { c } (* d *) // e
procedure P; assembler; asm
  jne .Ldiff
  movl %eax,%ebx; nop
end;
var s: string = 'it''s' + 'open
x += 1 << 2 ** 3 >< 4 ... &begin;
implementation
end.
ÿUnit U;

Interface
Const 
  A = %101+&17+$FF+#13#$0A+1.5E+3;
  {$mode objfpc}(*$H+*){ c }(* d *)// e

Procedure P; Assembler;
Asm
  jne .Ldiff
  movl %eax,%ebx;
  nop
End;
Var 
  S : String = 'it''s'+'Open
  X += 1 << 2**3 >< 4...&Begin;
  
Implementation
  
End.
