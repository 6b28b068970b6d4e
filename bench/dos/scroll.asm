; A DOS program that scrolls text as a document viewer does: text mode 3, text memory filled,
; then one scan line a frame by the preset row scan, a row at a time by the start address,
; round and round, until a key comes.
; nasm -f bin scroll.asm -o scroll.com
        org 100h
        mov ax, 0003h
        int 10h
        mov ax, 0B800h
        mov es, ax
        xor di, di
        mov cx, 16384
        mov ax, 1F41h           ; 'A' in white on blue, the letter moving on a row
fill:   stosw
        inc al
        cmp al, 'Z' + 1
        jb .ok
        mov al, 'A'
.ok:    loop fill
        xor bx, bx              ; scan line of the view: row in bits 4.., row scan in bits 0..3
frame:  mov dx, 03DAh
.retrace:
        in al, dx
        test al, 08h
        jz .retrace
        inc bx
        and bx, 0FFFh           ; 256 rows, then from the top again
        mov dx, 03D4h
        mov al, 08h             ; preset row scan
        mov ah, bl
        and ah, 0Fh
        out dx, ax
        mov ax, bx
        shr ax, 4
        mov cx, 80
        mul cx                  ; start address: 80 a row
        mov cx, ax
        mov al, 0Ch
        mov ah, ch
        out dx, ax
        mov al, 0Dh
        mov ah, cl
        out dx, ax
        mov dx, 03DAh
.visible:
        in al, dx
        test al, 08h
        jnz .visible
        mov ah, 01h
        int 16h
        jz frame
        mov ax, 4C00h
        int 21h
