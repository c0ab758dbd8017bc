unit U;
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
