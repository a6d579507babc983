| One YM register frame per vertical blank: R0-R12 of four frames, the
| first written by init and the others in turn by the play routine, looping,
| so that the same four frames played as a YM song must sound the same.
| Low tones on voices A and B.
        .text
start:
        bra.w   init
        bra.w   exit
        bra.w   play
        .ascii  "SNDH"
        .asciz  "TITLVBL frames"
        .ascii  "!V50"
        .even
        .ascii  "HDNS"
init:   lea     frame(%pc),%a0
        clr.w   (%a0)
        moveq   #0,%d0
        bra.s   write
play:   lea     frame(%pc),%a0
        move.w  (%a0),%d0
        addq.w  #1,%d0
        andi.w  #3,%d0
        move.w  %d0,(%a0)
write:  mulu    #14,%d0
        lea     frames(%pc),%a1
        adda.w  %d0,%a1
        moveq   #0,%d1
next:   move.b  %d1,0xff8800
        move.b  (%a1)+,0xff8802
        addq.b  #1,%d1
        cmp.b   #13,%d1
        bne.s   next
        rts
exit:   rts
frame:  .word   0
| R0-R13 of each frame (R13 is not written: the envelope keeps running).
frames: .byte   0xD0,0x07, 0x20,0x09, 0,0, 0, 0x3C, 15,10,0, 0,0, 0xFF
        .byte   0x40,0x06, 0x20,0x09, 0,0, 0, 0x3C, 15,10,0, 0,0, 0xFF
        .byte   0x00,0x05, 0xA0,0x0A, 0,0, 0, 0x3C, 14,12,0, 0,0, 0xFF
        .byte   0xB0,0x04, 0xA0,0x0A, 0,0, 0, 0x3C, 13,12,0, 0,0, 0xFF
