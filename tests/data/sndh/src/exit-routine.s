| A replay with an exit routine, its case chosen by the subtune init was
| given (kept at `which`): init turns voice A up (volume 15, a tone) and
| play keeps it there at each vertical blank.
|  1 exit silences voice A (volume 0) and leaves $E417 at $600, which
|    only the supervisor may write
|  2 exit loops for ever
|  3 exit runs an illegal instruction
        .text
start:
        bra.w   init
        bra.w   exit
        bra.w   play
        .ascii  "SNDH"
        .asciz  "TITLExit routine"
        .ascii  "##03"
        .ascii  "!V50"
        .even
        .ascii  "HDNS"
init:   lea     which(%pc),%a0
        move.w  %d0,(%a0)
        move.b  #0,0xff8800
        move.b  #0x40,0xff8802
        move.b  #7,0xff8800
        move.b  #0x3E,0xff8802
play:   move.b  #8,0xff8800
        move.b  #15,0xff8802
        rts
exit:   move.w  which(%pc),%d0
        cmp.w   #2,%d0
        beq.s   endless
        cmp.w   #3,%d0
        beq.s   crash
        move.b  #8,0xff8800
        move.b  #0,0xff8802
        move.w  #0xE417,0x600.w
        rts
endless: bra.s  endless
crash:  illegal
which:  .word   0
