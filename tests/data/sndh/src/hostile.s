| Replays that misbehave or probe the machine, one per subtune: init runs
| the case for the subtune in D0.
|  1 loops for ever          5 puts an odd address in the illegal
|  2 an illegal instruction     instruction's vector and runs one
|  3 user mode writes the   6 touches the STE's DMA sound and returns
|    vertical blank vector  7 reads an I/O address no ST device answers
|  4 jumps to an odd address 8 writes the chip through a mirror with MOVEP
|                              and reads a register back into $600
| The play routine loops for ever.
        .text
start:
        bra.w   init
        bra.w   exit
        bra.w   play
        .ascii  "SNDH"
        .asciz  "TITLHostile"
        .ascii  "##08"
        .even
        .ascii  "HDNS"
init:   subq.w  #1,%d0
        add.w   %d0,%d0
        move.w  cases(%pc,%d0.w),%d0
        jmp     cases(%pc,%d0.w)
cases:  .word   endless-cases, illegal-cases, uservec-cases, oddjump-cases
        .word   badvec-cases, ste-cases, unmapped-cases, mirror-cases
endless: bra.s  endless
illegal: illegal
uservec: andi.w #0xDFFF,%sr
        move.l  #0,0x70.w
        rts
oddjump: lea    odd+1(%pc),%a0
        jmp     (%a0)
odd:    rts
badvec: move.l  #1,0x10.w
        illegal
ste:    move.b  #1,0xff8901
        rts
unmapped: move.b 0xff8a00,%d0
        rts
mirror: move.l  #0x073F080F,%d0
        lea     0xff88f0,%a0
        movep.l %d0,0(%a0)
        move.b  #1,0xff8800
        move.b  #0xFF,0xff8802
        move.b  0xff8800,%d1
        move.b  %d1,0x600.w
        rts
exit:   rts
| Play never returns: the tick that called it stays in service.
play:   bra.s   play
