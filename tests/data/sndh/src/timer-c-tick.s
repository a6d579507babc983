| Play called by MFP Timer C at 200 Hz (TC200): each call flips voice A's
| volume between 0 and 15, every tone and noise off, so the output is a
| 100 Hz square as long as the timer keeps calling.
        .text
start:
        bra.w   init
        bra.w   exit
        bra.w   play
        .ascii  "SNDH"
        .asciz  "TITLTimer C tick"
        .asciz  "TC200"
        .even
        .ascii  "HDNS"
init:   move.b  #7,0xff8800
        move.b  #0x3F,0xff8802
exit:   rts
play:   lea     level(%pc),%a0
        eori.b  #15,(%a0)
        move.b  #8,0xff8800
        move.b  (%a0),0xff8802
        rts
level:  .byte   0
        .even
