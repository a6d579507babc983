| A timer voice: init has the operating system's Xbtimer set MFP Timer A to
| divide by 10 with a count of 192 (1280 interrupts a second) and its
| handler flips voice A's volume between 0 and 15, every tone and noise
| off: a 640 Hz square wave. The play routine does nothing.
        .text
start:
        bra.w   init
        bra.w   exit
        bra.w   play
        .ascii  "SNDH"
        .asciz  "TITLTimer A voice"
        .ascii  "!V50"
        .even
        .ascii  "HDNS"
init:   move.b  #7,0xff8800
        move.b  #0x3F,0xff8802
        move.b  #8,0xff8800
        move.b  #0,0xff8802
        pea     voice(%pc)
        move.w  #192,-(%sp)
        move.w  #2,-(%sp)
        move.w  #0,-(%sp)
        move.w  #31,-(%sp)
        trap    #14
        lea     12(%sp),%sp
exit:   rts
play:   rts
voice:  movem.l %d0/%a0,-(%sp)
        lea     level(%pc),%a0
        eori.b  #15,(%a0)
        move.b  #8,0xff8800
        move.b  (%a0),0xff8802
        movem.l (%sp)+,%d0/%a0
        bclr    #5,0xfffa0f
        rte
level:  .byte   0
        .even
