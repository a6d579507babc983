| An SNDH song of three subtunes whose routines do nothing: every tag the
| reader knows, for the reader's tests and the fuzzer's seed.
        .text
start:
        bra.w   init
        bra.w   exit
        bra.w   play
        .ascii  "SNDH"
        .asciz  "TITLGloria"
        .asciz  "COMMA. Composer"
        .asciz  "YEAR1991"
        .ascii  "##03"
        .ascii  "#!02"
        .asciz  "TC200"
        .even
        .ascii  "TIME"
        .word   95, 0, 30
        .ascii  "FRMS"
        .long   19000, 0, 6000
names:
        .ascii  "#!SN"
        .word   intro - names, main - names, end - names
intro:  .asciz  "Intro"
main:   .asciz  "Main"
end:    .asciz  "End"
        .even
        .ascii  "HDNS"
init:   rts
exit:   rts
play:   rts
