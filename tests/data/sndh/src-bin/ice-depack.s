| Pack-Ice 2.4's unpack routine as the 68000 runs it, laid out as the
| original (its tables, DBcc loops and shared byte pointer), for the test
| that checks our packer and our C++ unpacker against it: unpacks the file
| at $20000 into $40000; D0 = the unpacked length, or 0 when the file does
| not start with "ICE!". The picture mode is left out.
        .text
depack: lea     0x20000,%a0
        lea     0x40000,%a1
        bsr.s   getinfo
        cmpi.l  #0x49434521,%d0
        bne.s   notpacked
        bsr.s   getinfo
        lea     -8(%a0,%d0.l),%a5
        bsr.s   getinfo
        move.l  %d0,%d6
        move.l  %a1,%a4
        move.l  %a1,%a6
        adda.l  %d0,%a6
        move.b  -(%a5),%d7
        bsr.s   normal_bytes
        move.l  %d6,%d0
        rts
notpacked:
        moveq   #0,%d0
        rts
getinfo:
        moveq   #3,%d1
getbytes:
        lsl.l   #8,%d0
        move.b  (%a0)+,%d0
        dbf     %d1,getbytes
        rts
normal_bytes:
        bsr.s   get_1_bit
        bcc.s   test_if_end
        moveq   #0,%d1
        bsr.s   get_1_bit
        bcc.s   copy_direkt
        lea     direkt_tab+20(%pc),%a1
        moveq   #4,%d3
nextgb: move.l  -(%a1),%d0
        bsr.s   get_d0_bits
        swap    %d0
        cmp.w   %d0,%d1
        dbne    %d3,nextgb
        add.l   20(%a1),%d1
copy_direkt:
        move.b  -(%a5),-(%a6)
        dbf     %d1,copy_direkt
test_if_end:
        cmpa.l  %a4,%a6
        bgt.s   strings
        rts
get_1_bit:
        add.b   %d7,%d7
        bne.s   bitfound
        move.b  -(%a5),%d7
        addx.b  %d7,%d7
bitfound:
        rts
get_d0_bits:
        moveq   #0,%d1
hole_bit_loop:
        add.b   %d7,%d7
        bne.s   on_d0
        move.b  -(%a5),%d7
        addx.b  %d7,%d7
on_d0:  addx.w  %d1,%d1
        dbf     %d0,hole_bit_loop
        rts
strings:
        lea     length_tab(%pc),%a1
        moveq   #3,%d2
get_length_bit:
        bsr.s   get_1_bit
        dbcc    %d2,get_length_bit
        moveq   #0,%d4
        moveq   #0,%d1
        move.b  1(%a1,%d2.w),%d0
        ext.w   %d0
        bmi.s   no_extra
        bsr.s   get_d0_bits
no_extra:
        move.b  6(%a1,%d2.w),%d4
        add.w   %d1,%d4
        beq.s   get_offset_2
        lea     more_offset(%pc),%a1
        moveq   #1,%d2
getoffs:
        bsr.s   get_1_bit
        dbcc    %d2,getoffs
        moveq   #0,%d1
        move.b  1(%a1,%d2.w),%d0
        ext.w   %d0
        bsr.s   get_d0_bits
        add.w   %d2,%d2
        add.w   6(%a1,%d2.w),%d1
        bpl.s   depack_bytes
        sub.w   %d4,%d1
        bra.s   depack_bytes
get_offset_2:
        moveq   #0,%d1
        moveq   #5,%d0
        moveq   #-1,%d2
        bsr.s   get_1_bit
        bcc.s   less_40
        moveq   #8,%d0
        moveq   #0x3f,%d2
less_40:
        bsr.s   get_d0_bits
        add.w   %d2,%d1
depack_bytes:
        lea     2(%a6,%d4.w),%a1
        adda.w  %d1,%a1
        move.b  -(%a1),-(%a6)
dep_b:  move.b  -(%a1),-(%a6)
        dbf     %d4,dep_b
        bra     normal_bytes
direkt_tab:
        .long   0x7fff000e,0x00ff0007,0x00070002,0x00030001,0x00030001
        .long   270-1,15-1,8-1,5-1,2-1
length_tab:
        .byte   9,1,0,-1,-1
        .byte   8,4,2,1,0
        .even
more_offset:
        .byte   11,4,7,0
        .word   0x11f,-1,0x1f
