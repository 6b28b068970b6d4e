; A DOS program that waits as a menu does: text mode 3, then polls the input status register
; for the vertical retrace and asks the BIOS for a key, until a key comes.
; nasm -f bin busywait.asm -o busywait.com
        org 100h
        mov ax, 0003h
        int 10h
poll:   mov dx, 03DAh
.retrace:
        in al, dx
        test al, 08h
        jz .retrace
.visible:
        in al, dx
        test al, 08h
        jnz .visible
        mov ah, 01h
        int 16h
        jz poll
        mov ax, 4C00h
        int 21h
