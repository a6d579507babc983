| The operating system's calls a replay makes, answered by the player's
| stand-in, one per subtune; each leaves its result at $600, which only
| the supervisor may write.
|  1 Giaccess writes R9 = 12 and reads R9 back into $600
|  2 from user mode, Super(0) enters supervisor mode, which writes $5A
|  3 from user mode, Supexec runs a routine that writes $A5 in
|    supervisor mode; Super(0) then returns to supervisor mode
        .text
start:
        bra.w   init
        bra.w   exit
        bra.w   play
        .ascii  "SNDH"
        .asciz  "TITLOS calls"
        .ascii  "##03"
        .even
        .ascii  "HDNS"
init:   subq.w  #1,%d0
        add.w   %d0,%d0
        move.w  cases(%pc,%d0.w),%d0
        jmp     cases(%pc,%d0.w)
cases:  .word   giaccess-cases, super-cases, supexec-cases
giaccess:
        move.w  #0x89,-(%sp)
        move.w  #12,-(%sp)
        move.w  #28,-(%sp)
        trap    #14
        addq.l  #6,%sp
        move.w  #9,-(%sp)
        move.w  #0,-(%sp)
        move.w  #28,-(%sp)
        trap    #14
        addq.l  #6,%sp
        move.b  %d0,0x600.w
        rts
super:  move.l  (%sp)+,%a6
        andi.w  #0xDFFF,%sr
        clr.l   -(%sp)
        move.w  #32,-(%sp)
        trap    #1
        addq.l  #6,%sp
        move.b  #0x5A,0x600.w
        jmp     (%a6)
supexec:
        move.l  (%sp)+,%a6
        andi.w  #0xDFFF,%sr
        pea     routine(%pc)
        move.w  #38,-(%sp)
        trap    #14
        addq.l  #6,%sp
        clr.l   -(%sp)
        move.w  #32,-(%sp)
        trap    #1
        addq.l  #6,%sp
        jmp     (%a6)
routine:
        move.b  #0xA5,0x600.w
        rts
exit:   rts
play:   rts
