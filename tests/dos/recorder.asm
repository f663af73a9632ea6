; A stand-in DOS emulator: an MZ program that writes into RECORDER.REC, beside itself, what it
; was given -- its command tail, one read of its standard input and the option file beside its
; own path (same name, extension CFG) -- and then some text to its standard output.
; Record: "tail[" TAIL "]" CR LF "stdin[" INPUT "]" CR LF "cfg[" OPTIONS "]" CR LF, where a
; missing option file gives "cfg-" CR LF instead.
; nasm -f bin -o RECORDER.EXE recorder.asm

stack_size equ 512
buffers equ 4096 + 256 + 160     ; option file, input, path

section header start=0
        db 'MZ'
        dw file_size % 512              ; bytes in the last page
        dw (file_size + 511) / 512      ; pages
        dw 0                            ; relocations
        dw header_size / 16             ; header paragraphs
        dw (buffers + stack_size + 15) / 16    ; paragraphs needed beyond the image
        dw 0xFFFF                       ; paragraphs wanted
        dw 0                            ; SS, relative to the image
        dw image_size + buffers + stack_size   ; SP
        dw 0                            ; checksum
        dw main                         ; IP
        dw 0                            ; CS, relative to the image
        dw 0                            ; relocation table
        dw 0                            ; overlay
        times 32 - ($ - $$) db 0
header_size equ $ - $$

section text follows=header vstart=0
main:
        mov ax, cs
        mov ds, ax
        mov [psp], es

        ; The program's own path, at the end of the environment block.
        mov es, [es:0x2C]
        xor si, si
.skipvar:
        cmp byte [es:si], 0
        je .vars_done
.skipchar:
        inc si
        cmp byte [es:si - 1], 0
        jne .skipchar
        jmp .skipvar
.vars_done:
        add si, 3                       ; the empty string, then the word count
        mov di, path
.copy:
        mov al, [es:si]
        mov [di], al
        inc si
        inc di
        test al, al
        jnz .copy
        ; The record's name: the path with the extension REC.
        mov si, rec_ext
        call set_ext
        mov ah, 0x3C                    ; create
        xor cx, cx
        mov dx, path
        int 0x21
        jc fail
        mov [record], ax

        mov si, tail_open
        call put_string
        push ds
        mov ds, [psp]
        mov cl, [0x80]
        xor ch, ch
        mov dx, 0x81
        mov ah, 0x40
        mov bx, [cs:record]
        int 0x21
        pop ds
        mov si, line_end
        call put_string

        mov si, stdin_open
        call put_string
        mov ah, 0x3F
        xor bx, bx
        mov cx, 256
        mov dx, input
        int 0x21
        jnc .got_input
        xor ax, ax
.got_input:
        mov cx, ax
        mov dx, input
        call put_bytes
        mov si, line_end
        call put_string

        mov si, cfg_ext
        call set_ext
        mov ax, 0x3D00                  ; open for reading
        mov dx, path
        int 0x21
        jc .no_cfg
        mov bx, ax
        mov ah, 0x3F
        mov cx, 4096
        mov dx, options
        int 0x21
        jnc .got_cfg
        xor ax, ax
.got_cfg:
        push ax
        mov ah, 0x3E
        int 0x21
        mov si, cfg_open
        call put_string
        pop cx
        mov dx, options
        call put_bytes
        mov si, line_end
        call put_string
        jmp .close
.no_cfg:
        mov si, cfg_none
        call put_string
.close:
        mov ah, 0x3E
        mov bx, [record]
        int 0x21

        mov ah, 0x40
        mov bx, 1
        mov cx, said_size
        mov dx, said
        int 0x21
        mov ax, 0x4C00
        int 0x21
fail:
        mov ax, 0x4C01
        int 0x21

; Writes CX bytes at DS:DX to the record.
put_bytes:
        mov ah, 0x40
        mov bx, [record]
        int 0x21
        ret

; Writes the zero-terminated text at SI to the record.
put_string:
        mov dx, si
        xor cx, cx
.count:
        lodsb
        test al, al
        jz .write
        inc cx
        jmp .count
.write:
        jmp put_bytes

; Replaces what follows the last dot of the path's last component by the three bytes at SI.
set_ext:
        mov di, path
        xor bx, bx
.scan:
        mov al, [di]
        test al, al
        jz .found
        cmp al, '\'
        jne .dot
        xor bx, bx
.dot:
        cmp al, '.'
        jne .next
        mov bx, di
.next:
        inc di
        jmp .scan
.found:
        test bx, bx
        jnz .have_dot
        mov bx, di
        mov byte [bx], '.'
.have_dot:
        mov cx, 3
.put:
        lodsb
        inc bx
        mov [bx], al
        loop .put
        mov byte [bx + 1], 0
        ret

psp:        dw 0
record:     dw 0
rec_ext:    db 'REC'
cfg_ext:    db 'CFG'
tail_open:  db 'tail[', 0
stdin_open: db 'stdin[', 0
cfg_open:   db 'cfg[', 0
cfg_none:   db 'cfg-', 13, 10, 0
line_end:   db ']', 13, 10, 0
said:       db 'recorder ran', 13, 10
said_size   equ $ - said
            align 16
image_size  equ $ - $$
options     equ image_size
input       equ options + 4096
path        equ input + 256

file_size   equ header_size + image_size
