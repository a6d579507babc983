| A replay as busy as real ones: each vertical blank its play routine spends
| about 15 % of the tick's 160,425 cycles in a loop (2,400 turns of DBRA,
| 10 cycles each) before it writes the next of four YM register frames.
| A minute long (TIME), for the render benchmark.
        .text
start:
        bra.w   init
        bra.w   exit
        bra.w   play
        .ascii  "SNDH"
        .asciz  "TITLBusy replay"
        .ascii  "!V50"
        .ascii  "TIME"
        .word   60
        .ascii  "HDNS"
init:   lea     frame(%pc),%a0
        clr.w   (%a0)
        moveq   #0,%d0
        bra.s   write
play:   move.w  #2399,%d2
busy:   dbra    %d2,busy
        lea     frame(%pc),%a0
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
        cmp.b   #14,%d1
        bne.s   next
        rts
exit:   rts
frame:  .word   0
| R0-R13 of each frame: tones on A and B, noise and the envelope on C.
frames: .byte   0xD0,0x07, 0x20,0x09, 0x40,0x00, 0x08, 0x18, 15,12,0x10, 0x00,0x02, 0x0A
        .byte   0x40,0x06, 0x20,0x09, 0x40,0x00, 0x08, 0x18, 14,12,0x10, 0x00,0x02, 0x0A
        .byte   0x00,0x05, 0xA0,0x0A, 0x40,0x00, 0x10, 0x18, 13,11,0x10, 0x00,0x02, 0x0A
        .byte   0xB0,0x04, 0xA0,0x0A, 0x40,0x00, 0x10, 0x18, 12,11,0x10, 0x00,0x02, 0x0A
