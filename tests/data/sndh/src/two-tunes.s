| Two subtunes that differ in pitch and length, each named: subtune 1 a
| 250 Hz tone on voice A for 2 s, subtune 2 a 1 kHz tone for 3 s (at a
| 2 MHz chip clock). Short and plain, for the library and the plugins.
        .text
start:
        bra.w   init
        bra.w   exit
        bra.w   play
        .ascii  "SNDH"
        .asciz  "TITLTwo tunes"
        .asciz  "COMMQuibrel fixtures"
        .ascii  "##02"
        .ascii  "!V50"
        .even
        .ascii  "TIME"
        .word   2, 3
names:
        .ascii  "#!SN"
        .word   low - names, high - names
low:    .asciz  "Low"
high:   .asciz  "High"
        .even
        .ascii  "HDNS"
| D0.W holds the subtune: its tone period goes to R0/R1, voice A's tone
| alone is on (R7), at volume 15 (R8).
init:   move.w  #500,%d1
        cmpi.w  #2,%d0
        bne.s   tone
        move.w  #125,%d1
tone:   move.b  #0,0xff8800
        move.b  %d1,0xff8802
        lsr.w   #8,%d1
        move.b  #1,0xff8800
        move.b  %d1,0xff8802
        move.b  #7,0xff8800
        move.b  #0x3e,0xff8802
        move.b  #8,0xff8800
        move.b  #15,0xff8802
        rts
exit:   rts
play:   rts
